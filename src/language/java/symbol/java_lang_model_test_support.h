/*
 * Builds a library dependency for tests from two sources: Java text that is run through the
 * symbols phase, and syntax trees put together by hand. Small helpers make variables, expressions
 * and statements; Function, Creator and Class combine them into members and types, from which the
 * String, wrapper and Class models are made. ModelJavaLibrary translates the text first, then adds
 * the hand-built classes to the resulting java/lang package and packs the non-empty packages.
 * Calls between hand-built functions go by mangled name, so a call and its target must list the
 * same parameter types in the same order.
 */
#pragma once
// A small model java/lang for tests that run translated code while no standard
// library is built: Object, Number, Throwable, Error and AssertionError translated
// from Java source; the wrappers (field "value", the boxing constructor, a static
// toString), String (the primitive string in "value", internalConcat and
// internalToString for String, the integral wrappers, Character and Boolean, a null
// argument as "null") and Class (three names, getName) built by hand.

#include <string>
#include <tuple>
#include <vector>

#include "language/java/symbol/translation_test_support.h"
#include "model/ast/dependency.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"

namespace kelvatrix::language::java::symbol::testing {

namespace model_java_lang {

using mast::MakeNode;
using mast::Ref;

// Refers to the class by name, not by node, so String and the wrappers can point to each other
// whichever is built first.
inline Ref<mast::Type> PointerTo(const std::string& name) {
  return MakeNode<mast::TypePointer>(MakeNode<mast::TypeReference>(name));
}
// Serves for fields, parameters, receivers and results alike; a result is a variable with an empty
// name.
inline Ref<mast::Variable> Var(const std::string& name, const Ref<mast::Type>& type,
                               mast::Modifier modifier = mast::ModifierNone) {
  auto v = MakeNode<mast::Variable>();
  v->Name = name;
  v->Type = type;
  v->Modifier = modifier;
  return v;
}
inline Ref<mast::Expression> Id(const std::string& name) { return MakeNode<mast::Identifier>(name); }
inline Ref<mast::Expression> Select(const Ref<mast::Expression>& e, const std::string& field) {
  return MakeNode<mast::ExpressionSelect>(e, field);
}
// The literal has the primitive string type. It is not a java/lang/String object until the String
// creator wraps it.
inline Ref<mast::Expression> Text(const std::string& value) {
  return MakeNode<mast::Literal>(mast::TypeString32WithUCS2, value);
}
inline Ref<mast::Statement> Return(const Ref<mast::Expression>& value) {
  auto r = MakeNode<mast::StatementReturn>();
  r->Returns = std::vector<Ref<mast::Expression>>{value};
  return r;
}
// The function must be given by its full mangled name, as Mangled builds it; nothing here searches
// for an overload.
inline Ref<mast::Expression> CallOf(const std::string& function, std::vector<Ref<mast::Expression>> arguments) {
  return MakeNode<mast::Call>(Id(function), std::nullopt, std::move(arguments));
}

// The suffix is a hash over the parameter types' texts, joined in order without a separator.
// Changing a parameter's type or position therefore changes the function's name, and call sites
// that build the name themselves must change with it.
inline std::string Mangled(const std::string& path, const std::vector<Ref<mast::Type>>& parameters) {
  std::string joined;
  for (const auto& p : parameters) joined += p->String();
  return path + "!" + mast::ManglingHash(joined);
}

/// A function of the class: static without `receiver`.
inline Ref<mast::Function> Function(const std::string& cls, const std::string& member,
                                    std::vector<Ref<mast::Variable>> parameters, const Ref<mast::Type>& result,
                                    std::vector<Ref<mast::Statement>> body, bool receiver, bool constructor = false) {
  auto f = MakeNode<mast::Function>();
  // The types are collected before the parameters are moved into the function further down; after
  // that move the vector can no longer be read.
  std::vector<Ref<mast::Type>> types;
  for (const auto& p : parameters) types.push_back(p->Type);
  f->Name = Mangled(cls + "//" + member, types);
  // The constructor flag wins over the receiver flag. A creator has no receiver, yet is marked as
  // a constructor and not as static.
  f->Modifier = mast::ModifierVisibilityPublic | (constructor ? mast::ModifierConstructor
                                                              : (receiver ? mast::ModifierNone : mast::ModifierStatic));
  // The receiver does not enter the mangled name, so an instance and a static function with the
  // same member name and parameters would share one name.
  if (receiver) f->Receiver = Var("this", PointerTo(cls));
  if (!parameters.empty()) f->Parameters = std::move(parameters);
  // Each function has exactly one unnamed result; there is no form for a function that returns
  // nothing.
  f->Returns = std::vector<Ref<mast::Variable>>{Var("", result)};
  f->Body = MakeNode<mast::StatementBlock>(std::move(body));
  return f;
}

/// The creator of a class: a new object, each parameter stored in its field.
inline Ref<mast::Function> Creator(const std::string& cls, std::vector<Ref<mast::Variable>> fields) {
  // Here this is a local variable that the creator declares and fills with the new object, not a
  // receiver. The body is that declaration, one assignment per field and the return.
  auto self = MakeNode<mast::StatementDeclaration>();
  self->Name = std::vector<std::string>{"this"};
  self->Type = std::vector<Ref<mast::Type>>{PointerTo(cls)};
  self->Value = std::vector<Ref<mast::Expression>>{MakeNode<mast::New>(PointerTo(cls))};
  std::vector<Ref<mast::Statement>> body{self};
  std::vector<Ref<mast::Variable>> parameters;
  for (const auto& field : fields) {
    // The parameter has the same name as its field, so for the field value the statement reads
    // this.value = value.
    body.push_back(MakeNode<mast::ExpressionBinary>(std::string("="), Select(Id("this"), field->Name), Id(field->Name)));
    parameters.push_back(Var(field->Name, field->Type));
  }
  body.push_back(Return(Id("this")));
  // The member name is the class's own: for java/lang/String the path becomes
  // java/lang/String//String, which is the name the calls in StringClass and Wrapper use before
  // mangling.
  return Function(cls, mast::FunctionName(cls), std::move(parameters), PointerTo(cls), std::move(body), false, true);
}

// The class is public and final with a single parent, held as a pointer to its name. The parent
// must be present in the finished library for the name to lead anywhere.
inline Ref<mast::TypeStruct> Class(const std::string& name, const std::string& parent,
                                   std::vector<Ref<mast::Declaration>> declarations) {
  auto cls = MakeNode<mast::TypeStruct>();
  cls->Name = name;
  cls->Modifier = mast::ModifierVisibilityPublic | mast::ModifierFinal;
  cls->Inherits = std::vector<Ref<mast::Type>>{PointerTo(parent)};
  cls->Declarations = std::move(declarations);
  return cls;
}

/// The primitives and their wrappers.
inline const std::vector<std::tuple<std::string, Ref<mast::TypePrimitive>, std::string>>& PrimitivesAndWrappers() {
  // Both the overloads in StringClass and the wrappers added by ModelJavaLibrary come from this
  // table, so a new row reaches both.
  static const std::vector<std::tuple<std::string, Ref<mast::TypePrimitive>, std::string>> table{
      {"int", mast::TypeInteger32, "Integer"},    {"short", mast::TypeInteger16, "Short"},
      {"byte", mast::TypeInteger8, "Byte"},       {"long", mast::TypeInteger64, "Long"},
      {"float", mast::TypeFloat32, "Float"},      {"double", mast::TypeFloat64, "Double"},
      {"char", mast::TypeCharacterUnsigned16, "Character"}, {"boolean", mast::TypeBoolean, "Boolean"}};
  return table;
}

/// The text of a primitive value, for the kinds the model converts.
inline Ref<mast::Expression> TextOf(const Ref<mast::Expression>& value) {
  return MakeNode<mast::ExpressionConvert>(value, mast::TypeString32WithUCS2);
}

/// The wrappers whose values the library turns into text.
inline bool HasText(const std::string& wrapper) { return wrapper != "Float" && wrapper != "Double"; }

// Besides the field, the creator and equals, the class gets internalConcat and internalToString
// once for String and once for each of the six wrappers that have a text: int, short, byte, long,
// char and boolean. That makes 7 times 2, or 14 overloads.
inline Ref<mast::TypeStruct> StringClass() {
  const std::string cls = "java/lang/String";
  // Wraps a primitive string in a new String object by calling the creator under the name that
  // Creator gives it.
  auto make = [&](const Ref<mast::Expression>& text) { return CallOf(Mangled(cls + "//String", {mast::TypeString32WithUCS2}), {text}); };
  std::vector<Ref<mast::Declaration>> members{Var("value", mast::TypeString32WithUCS2, mast::ModifierVisibilityPrivate | mast::ModifierFinal),
                                              Creator(cls, {Var("value", mast::TypeString32WithUCS2)})};
  std::vector<std::string> wrappers{"String"};
  for (const auto& [primitive, type, wrapper] : PrimitivesAndWrappers()) {
    if (HasText(wrapper)) wrappers.push_back(wrapper);
  }
  for (const auto& wrapper : wrappers) {
    const std::string path = "java/lang/" + wrapper;
    Ref<mast::Expression> text = Select(Id("s"), "value");
    // The value of a String is already a primitive string; a wrapper's value has to be converted
    // first.
    if (wrapper != "String") text = TextOf(text);
    // A null argument is the text "null".
    auto orNull = MakeNode<mast::ExpressionConditional>(
        MakeNode<mast::ExpressionBinary>(std::string("=="), Id("s"), MakeNode<mast::Nil>()), Text("null"), text);
    // The overloads share the member name and differ in the pointer type of s, which gives each
    // its own mangled name. The result is a new String object made from this.value and the
    // argument's text.
    members.push_back(Function(cls, "internalConcat", {Var("s", PointerTo(path))}, PointerTo(cls),
                               {Return(make(MakeNode<mast::ExpressionBinary>(std::string("+"), Select(Id("this"), "value"), orNull)))},
                               true));
    // Built anew instead of reusing the tree above, so the bodies of the two functions share no
    // expression nodes.
    auto orNullAgain = MakeNode<mast::ExpressionConditional>(
        MakeNode<mast::ExpressionBinary>(std::string("=="), Id("s"), MakeNode<mast::Nil>()), Text("null"),
        wrapper == "String" ? Select(Id("s"), "value") : TextOf(Select(Id("s"), "value")));
    // In contrast to internalConcat this one is static and returns the primitive string, not a
    // String object.
    members.push_back(Function(cls, "internalToString", {Var("s", PointerTo(path))}, mast::TypeString32WithUCS2,
                               {Return(orNullAgain)}, false));
  }
  // Equal texts; the argument is taken as a String, which is all that switches and
  // the tests compare.
  auto other = Select(MakeNode<mast::ExpressionCast>(Id("o"), PointerTo(cls)), "value");
  // The null test stands on the left, so a null argument gives false before its value is read.
  auto equal = MakeNode<mast::ExpressionBinary>(
      std::string("&&"), MakeNode<mast::ExpressionBinary>(std::string("!="), Id("o"), MakeNode<mast::Nil>()),
      MakeNode<mast::ExpressionBinary>(std::string("=="), Select(Id("this"), "value"), other));
  // The parameter is an Object, as in Java, and its type goes into the mangled name; a call has to
  // be mangled with Object and not with String.
  members.push_back(Function(cls, "equals", {Var("o", PointerTo("java/lang/Object"))}, mast::TypeBoolean,
                             {Return(equal)}, true));
  return Class(cls, "java/lang/Object", std::move(members));
}

inline Ref<mast::TypeStruct> Wrapper(const std::string& name, const Ref<mast::TypePrimitive>& primitive) {
  const std::string cls = "java/lang/" + name;
  // Character and Boolean extend Object directly, as in Java; the other six wrappers extend
  // Number.
  const bool numeric = name != "Character" && name != "Boolean";
  std::vector<Ref<mast::Declaration>> members{Var("value", primitive, mast::ModifierVisibilityPrivate | mast::ModifierFinal),
                                              Creator(cls, {Var("value", primitive)})};
  // Float and Double keep their field and boxing constructor but get no toString, in line with the
  // overloads that StringClass leaves out.
  if (HasText(name)) {
    // Takes the primitive and not the wrapper, so no object is needed to call it. The converted
    // text is wrapped by the String creator.
    members.push_back(Function(cls, "toString", {Var("v", primitive)}, PointerTo("java/lang/String"),
                               {Return(CallOf(Mangled("java/lang/String//String", {mast::TypeString32WithUCS2}),
                                              {TextOf(Id("v"))}))},
                               false));
  }
  return Class(cls, numeric ? "java/lang/Number" : "java/lang/Object", std::move(members));
}

// The three names have the same type, so the creator's mangled name would not reveal a swapped
// pair. Callers have to pass the simple name, the name and the canonical name in this order.
inline Ref<mast::TypeStruct> ClassClass() {
  const std::string cls = "java/lang/Class";
  auto name = [](const std::string& n) { return Var(n, PointerTo("java/lang/String")); };
  std::vector<Ref<mast::Declaration>> members{name("simpleName"), name("name"), name("canonicalName"),
                                              Creator(cls, {name("simpleName"), name("name"), name("canonicalName")}),
                                              Function(cls, "getName", {}, PointerTo("java/lang/String"),
                                                       {Return(Select(Id("this"), "name"))}, true)};
  return Class(cls, "java/lang/Object", std::move(members));
}

}  // namespace model_java_lang

/// The Java sources of the model java/lang.
inline std::vector<std::pair<std::string, std::string>> ModelJavaLangSources() {
  // String, Class and the wrappers are absent because they are added as trees after the
  // translation. Enum accordingly declares its name with the primitive string type, written in
  // lower case, and not with the String class.
  return {{"java/lang/Number.java", "package java.lang;\n\npublic abstract class Number {\n}\n"},
          {"java/lang/Throwable.java", "package java.lang;\n\npublic class Throwable {\n}\n"},
          {"java/lang/Error.java", "package java.lang;\n\npublic class Error extends Throwable {\n}\n"},
          {"java/lang/Enum.java",
           "package java.lang;\n\npublic abstract class Enum<E extends Enum<E>> {\n"
           "  private final string name;\n  private final int ordinal;\n\n"
           "  protected Enum(string name, int ordinal) {\n    this.name = name;\n    this.ordinal = ordinal;\n  }\n}\n"},
          {"java/lang/AssertionError.java",
           "package java.lang;\n\npublic class AssertionError extends Error {\n"
           "  public AssertionError() {}\n  public AssertionError(Object detailMessage) {}\n}\n"}};
}

/// The model java/lang translated with `extra` sources (other packages too), the
/// hand-built classes added, as one dependency of the packages the sources declare;
/// none when the translation fails.
inline mast::DependencyPtr ModelJavaLibrary(const std::string& name,
                                            const std::vector<std::pair<std::string, std::string>>& extra) {
  using namespace model_java_lang;  // NOLINT
  Project project({}, true);
  for (const auto& [path, content] : ModelJavaLangSources()) project.Write(path, content);
  for (const auto& [path, content] : extra) project.Write(path, content);
  auto context = TranspilationContextForSymbols(project.Context());
  auto r = Symbols(&context, false);
  // A failed translation or a missing java/lang package gives an empty pointer, which callers have
  // to check before they use the library.
  if (r.Err || !r.Result->Packages.count("java/lang")) return mast::DependencyPtr();
  auto pkg = r.Result->Packages.at("java/lang");
  // The hand-built classes join only after the symbols phase has run, so they do not pass through
  // it and must already be complete, with mangled names and bodies.
  for (const auto& [primitive, type, wrapper] : PrimitivesAndWrappers()) pkg->AddDeclaration(Wrapper(wrapper, type));
  pkg->AddDeclaration(StringClass());
  pkg->AddDeclaration(ClassClass());
  auto d = mast::NewDependency(name, "1", model::language::LanguageJava);
  mast::SymbolTable packages;
  for (const auto& [path, package] : r.Result->Packages) {
    // A package without declarations is left out, so the dependency does not claim packages that
    // offer nothing.
    if (package->Declarations && !package->Declarations->empty()) packages[path] = package;
  }
  d->SetPackages(packages);
  return d;
}

/// The model java/lang as one dependency, built once per process (and never
/// destroyed: the trees outlive the release machinery's statics at exit).
inline mast::DependencyPtr ModelJavaLang() {
  // The static local is initialised once, on the first call, even with several threads. A failed
  // translation is kept in the same way: later calls then return the same empty pointer without
  // trying again.
  static const auto* dependency = new mast::DependencyPtr(ModelJavaLibrary("kelvatrix-test-javalang", {}));
  return *dependency;
}

}  // namespace kelvatrix::language::java::symbol::testing
