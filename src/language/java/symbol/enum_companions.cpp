// The generated members of an enum companion class: the value field, one static
// field per constant, the constructor pair, the static initializer, "@@box", valueOf
// and values in the signatures; compareTo, equals, name, ordinal, toString and
// "@@internalToString" once the types are resolved, unless the enum declares them.

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/mangling.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

const mast::Modifier kConstantField = mast::ModifierVisibilityPrivate | mast::ModifierStatic | mast::ModifierFinal;
const mast::Modifier kConstructor = mast::ModifierVisibilityPrivate | mast::ModifierImplicit | mast::ModifierConstructor;
// Differs from kConstructor just in lacking ModifierConstructor, so the shadow function does not
// count as a constructor where functions are tested for that flag.
const mast::Modifier kShadowConstructor = mast::ModifierVisibilityPrivate | mast::ModifierImplicit;
const mast::Modifier kStaticInitializer = mast::ModifierStatic | mast::ModifierInitializer | mast::ModifierImplicit;
const mast::Modifier kGeneratedStatic = mast::ModifierStatic | mast::ModifierImplicit;

Ref<mast::Variable> variable(const std::string& name, const Ref<mast::Type>& type) {
  auto v = MakeNode<mast::Variable>();
  v->Name = name;
  v->Type = type;
  return v;
}

Ref<mast::Type> pointerTo(const std::string& name) {
  return MakeNode<mast::TypePointer>(MakeNode<mast::TypeReference>(name));
}

// A null result leaves Returns absent, which is how the static initializer is built. The
// constructor pair also passes null and sets Returns afterwards, so that both functions use one
// result list.
Ref<mast::Function> generated(const std::string& name, mast::Modifier modifier,
                              mast::List<Ref<mast::Variable>> parameters, const Ref<mast::Type>& result) {
  auto f = MakeNode<mast::Function>();
  f->Name = name;
  f->Modifier = modifier;
  f->Parameters = std::move(parameters);
  if (result) f->Returns = std::vector<Ref<mast::Variable>>{variable("", result)};
  return f;
}

}  // namespace

// The position of a name in the returned list is the ordinal of its constant, as
// enumStaticInitializerStatements numbers the same entries in the same order. An entry without a
// name yields an empty string instead of being skipped, which keeps the positions aligned. Fails
// if the node has no Java enum declaration.
Handled<std::vector<std::string>> Transpiler::enumConstantDeclarationOrder(const Ref<mast::Node>& e) {
  auto d = javaDeclarationOf<jast::EnumDeclaration>(e);
  if (!d) return {{}, NewInternalError(ErrUnknownNode, reflect::Any(e))};
  std::vector<std::string> names;
  for (const auto& constant : d->Entries.value_or(std::vector<jast::Ref<jast::EnumConstantDeclaration>>{})) {
    names.push_back(constant->Name ? constant->Name->Identifier : "");
  }
  return {std::move(names), nullptr};
}

// Adds the fields first, then the constructor pair if needed, then the static functions.
// Constructors declared in the enum must already be in TypeFunctions, because their presence
// decides whether the pair is generated. No bodies are built here.
Error Transpiler::enumCompanionSignature(language::Context& ctx, const Ref<mast::TypeEnum>& e,
                                         const Ref<mast::TypeStruct>& companion) {
  const std::string& name = companion->Name;
  Ref<mast::Type> companionType = convertPointerTypes(MakeNode<mast::TypeReference>(name));
  auto value = variable(std::string(enumFieldValue), MakeNode<mast::TypeReference>(e->Name));
  // Generated nodes have no Java source, so they are recorded with an ImplicitDeclaration; the
  // static fields below are treated the same way.
  JavaDeclarations[value] = jast::ImplicitDeclaration{};
  if (Error err = companion->AddDeclaration(value)) return err;

  auto order = enumConstantDeclarationOrder(e);
  if (order.Err) return order.Err;
  for (const auto& constant : order.Node) {
    // The field has the type of the companion, not of the enum value, and its full name is the one
    // the static initializer assigns to.
    auto field = variable(mast::JoinSymbolAndIdentifier(name, constant), companionType);
    field->Modifier = kConstantField;
    addIdentifier(companion, field);
    JavaDeclarations[field] = jast::ImplicitDeclaration{};
    // Appending inside this loop keeps the static fields in declaration order.
    TypeStaticFields[companion].push_back(field);
  }

  bool hasConstructor = false;
  // One function with the constructor flag is enough to suppress the generated pair, whatever its
  // parameters are.
  for (const auto& f : TypeFunctions[companion]) hasConstructor = hasConstructor || f->Modifier.Has(mast::ModifierConstructor);
  if (!hasConstructor) {
    // The order value, ordinal, name is the one in which the static initializer passes its hidden
    // arguments. The value is taken as the enum type itself, not as a pointer, and the name as raw
    // text.
    std::vector<Ref<mast::Variable>> parameters{
        variable(std::string(enumFieldValue), MakeNode<mast::TypeReference>(e->Name)),
        variable(std::string(enumParameterOrdinal), mast::TypeInteger32),
        variable(std::string(enumParameterName), mast::TypeString32WithUCS2)};
    auto result = std::vector<Ref<mast::Variable>>{variable("", pointerTo(name))};
    auto constructor = generated(constructorName(*companion), kConstructor, parameters, nullptr);
    constructor->Returns = result;
    // The shadow has the same parameters and result as the constructor and differs in name and
    // modifier.
    auto shadow = generated(implicitConstructorName(name), kShadowConstructor, parameters, nullptr);
    shadow->Returns = result;
    addImplicitFunctionSignature(ctx, companion, *constructor);
    addImplicitFunctionSignature(ctx, companion, *shadow);
  }
  // Added even when the enum has no constants; its body is then an empty list of statements.
  addImplicitFunctionSignature(
      ctx, companion,
      *generated(mast::JoinSymbolAndIdentifier(name, jast::StaticInitializerIdentifierEnum), kStaticInitializer,
                 std::nullopt, nullptr));
  // Boxing maps a value to a constant's object, so it is left out when there are no constants.
  // enumInternalToStringStatements tests the same condition and must stay in step, as it needs
  // this function otherwise.
  if (e->Enumerators && !e->Enumerators->empty()) {
    addImplicitFunctionSignature(
        ctx, companion,
        *generated(mast::JoinSymbolAndIdentifier(name, enumMethodBox), kGeneratedStatic,
                   std::vector<Ref<mast::Variable>>{variable(std::string(enumFieldValue), pointerTo(e->Name))},
                   pointerTo(name)));
  }
  // The parameter is a java/lang/String object, which is why the body of valueOf selects the raw
  // text from it before comparing.
  addImplicitFunctionSignature(
      ctx, companion,
      *generated(mast::JoinSymbolAndIdentifier(name, enumMethodValueOf), kGeneratedStatic,
                 std::vector<Ref<mast::Variable>>{variable(std::string(enumParameterName), pointerTo("java/lang/String"))},
                 pointerTo(e->Name)));
  addImplicitFunctionSignature(
      ctx, companion,
      *generated(mast::JoinSymbolAndIdentifier(name, enumMethodValues), kGeneratedStatic, std::nullopt,
                 MakeNode<mast::TypeArray>(convertPointerTypes(MakeNode<mast::TypeReference>(e->Name)),
                                           mast::TypeInteger32, 0)));
  return nullptr;
}

// Registers the signature, then adds the function to the type and to the global scope. The later
// steps use the function returned by the registration, not the one passed in. If the type refuses
// the declaration, the global scope is left unchanged.
Error Transpiler::addImplicitFunctionDeclaration(language::Context& ctx, const Ref<mast::TypeStruct>& ts,
                                                 const mast::Function& f) {
  auto declared = addImplicitFunctionSignature(ctx, ts, f);
  if (Error err = ts->AddDeclaration(declared)) return err;
  Scope().AddGlobal(declared->Name, declared);
  return nullptr;
}

// Completes the companion with the methods that the enum did not declare itself. The order
// matters: toString comes from the loop, and the body of "@@internalToString", built at the end,
// looks it up in the companion. The first error ends the work, and methods added before it stay in
// place.
Error Transpiler::enumCompanionSignatureBaseClass(language::Context& ctx, const Ref<mast::TypeEnum>& e,
                                                  const Ref<mast::TypeStruct>& companion) {
  const std::string& name = companion->Name;
  auto companionType = [&] { return convertPointerTypes(MakeNode<mast::TypeReference>(name)); };
  struct Member {
    std::string_view name;
    // Set for the two methods that compare with another object; they get a parameter "o" of the
    // companion type, and their bodies refer to it by that name.
    bool withOther;
    Ref<mast::Type> result;
  };
  const Member methods[] = {
      {enumMethodCompare, true, mast::TypeInteger32}, {enumMethodEquals, true, mast::TypeBoolean},
      {enumMethodName, false, pointerTo("java/lang/String")}, {enumMethodOrdinal, false, mast::TypeInteger32},
      {enumMethodToString, false, pointerTo("java/lang/String")},
  };
  // The lookup takes the path without parameter types. An empty result with no error means that
  // the method still has to be generated.
  auto declaredAlready = [&](const std::string& path) -> std::pair<bool, Error> {
    auto [found, err] = Scope().GetFunctionsByNameWithoutMangling(nullptr, path);
    return {!found.empty(), err};
  };
  for (const auto& method : methods) {
    const std::string path = mast::JoinSymbolAndIdentifier(name, method.name);
    auto [exists, err] = declaredAlready(path);
    if (err) return err;
    // A method from the enum's own source is kept, so an enum with its own toString gets just the
    // other methods generated.
    if (exists) continue;
    auto mangled = MangledName(Scope(), path, std::nullopt);
    if (mangled.Err) return mangled.Err;
    auto f = MakeNode<mast::Function>();
    f->Modifier = mast::ModifierImplicit;
    f->Name = mangled.mangledName;
    // The receiver makes these instance methods on the companion object; their bodies read the
    // ordinal and name through "this".
    f->Receiver = variable("this", companionType());
    if (method.withOther) f->Parameters = std::vector<Ref<mast::Variable>>{variable("o", companionType())};
    f->Returns = std::vector<Ref<mast::Variable>>{variable("", method.result)};
    if (Error aerr = addImplicitFunctionDeclaration(ctx, companion, *f)) return aerr;
  }

  const std::string path = mast::JoinSymbolAndIdentifier(name, enumMethodInternalToString);
  auto [exists, err] = declaredAlready(path);
  if (err) return err;
  if (exists) return nullptr;
  auto f = MakeNode<mast::Function>();
  f->Modifier = mast::ModifierImplicit;
  // There is no receiver: the function takes the enum value as "x", the name its body uses. The
  // parameters are set before the name is mangled because they are an input to it.
  f->Parameters = std::vector<Ref<mast::Variable>>{variable("x", pointerTo(e->Name))};
  f->Returns = std::vector<Ref<mast::Variable>>{variable("", pointerTo("java/lang/String"))};
  auto mangled = MangledName(Scope(), path, f->Parameters);
  if (mangled.Err) return mangled.Err;
  f->Name = mangled.mangledName;
  // Unlike the methods in the loop, this function gets its body at once, and it is attached before
  // the declaration is registered.
  auto body = enumInternalToStringStatements(e, companion);
  if (body.Err) return body.Err;
  f->Body = MakeNode<mast::StatementBlock>(std::move(body.Node));
  return addImplicitFunctionDeclaration(ctx, companion, *f);
}

}  // namespace kelvatrix::language::java::symbol
