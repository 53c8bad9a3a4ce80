/*
 * Turns one resolved model type into a Java compilation unit whose method bodies call `Kelvatrix`
 * instead of doing the library's work. Stub drives the conversion: the type's declaration comes
 * first, nested types by recursion, then the package and the imports, which are read from the
 * generator's usedTypes once the conversion is over. Each step returns a node with an error, and
 * an error anywhere abandons the whole type. Enum companions found among a type's members are kept
 * in enumCompanions, and the enums are written after the other members, when their companions are
 * known. The conversion edits the model as it goes, so a type should go through it once.
 */
#include "language/java/stub/stub_generator.h"

#include <algorithm>

#include "language/java/ast/boxed_types.h"
#include "language/java/ast/model_classes.h"
#include "language/java/ast/modifiers.h"
#include "language/java/ast/naming.h"
#include "language/java/stub/allowed_partial_paths.h"
#include "log/log.h"
#include "model/ast/naming.h"
#include "model/ast/node.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::stub {

namespace {

// Prefix of names that are not plain Java identifiers. Classes and annotations leave out methods
// that carry it, while enums keep the method and cut the prefix off.
constexpr std::string_view kReserved = "@@";

// A member with none of these visibility bits is left out of the stub. Callers pass false for
// fields and true for methods, so a package-private method is kept where a package-private field
// is dropped.
bool isVisibleMember(mast::Modifier m, bool packagePrivateToo) {
  return m.Has(mast::ModifierVisibilityPublic) || m.Has(mast::ModifierVisibilityInherited) ||
         (packagePrivateToo && m.Has(mast::ModifierVisibilityPackagePrivate));
}

jast::Ref<jast::SimpleName> simpleName(std::string name) { return jast::MakeNode<jast::SimpleName>(std::move(name)); }

// Constructors count their parameters without the enclosing instance.
std::size_t effectiveParameterCount(const mast::Function& f) {
  std::size_t n = f.Parameters ? f.Parameters->size() : 0;
  // Only the first parameter can be the enclosing instance. An inner class's constructor taking
  // just that instance counts 0 and so passes for a no-argument constructor; one taking the
  // instance and an int counts 1.
  if (n > 0 && (*f.Parameters)[0] && (*f.Parameters)[0]->Name == jast::OuterIdentifier) --n;
  return n;
}

// A class gets a public no-argument constructor when all its visible constructors take
// arguments, so that subclasses and creations in other stubs compile.
bool needsDefaultConstructor(const mast::TypeStruct& ts) {
  // With A(int) alone the answer is true; with A(int) and A() it is false. With no visible
  // constructor it is false as well, since Java itself supplies a default constructor to a class
  // that declares none.
  bool hasNonDefaultConstructor = false;
  bool hasExplicitDefaultConstructor = false;
  for (const auto& d : ts.Declarations.value_or(std::vector<mast::Ref<mast::Declaration>>{})) {
    auto f = mast::As<mast::Function>(d);
    if (!f || !f->IsConstructor()) continue;
    if (!f->Modifier.Has(mast::ModifierVisibilityPublic) && !f->Modifier.Has(mast::ModifierVisibilityInherited) &&
        !f->Modifier.Has(mast::ModifierVisibilityPackagePrivate)) {
      continue;
    }
    if (effectiveParameterCount(*f) > 0) {
      hasNonDefaultConstructor = true;
    } else {
      hasExplicitDefaultConstructor = true;
    }
  }
  return hasNonDefaultConstructor && !hasExplicitDefaultConstructor;
}

jast::Ref<jast::ClassOrInterfaceType> asClassType(const jast::Ref<jast::Type>& t) {
  return jast::As<jast::ClassOrInterfaceType>(t);
}

std::string describeJava(const jast::Ref<jast::Type>& t) { return symbol::describe(t.raw()); }

}  // namespace

// The generator keeps the pointer to transpilerDeclarations, so the map must outlive it. The
// pointer may be null, in which case final fields get no initializer from their source.
StubGenerator::StubGenerator(const model::Workspace* workspace, jast::JavaFile* file, mast::Scope* scope,
                             const TranspilerDeclarations* transpilerDeclarations)
    : Generator(jast::NewGenerator(workspace, file, scope, nullptr)),
      transpilerDeclarations(transpilerDeclarations) {}

// Builds a block holding the single statement `Kelvatrix.evaluatePartialPath();` or
// `Kelvatrix.unsupported();`. The path must come without its overload mark, as the allowed set has
// none, so all overloads of a name are treated alike. The block is new on each call, which lets
// convertToMethodDeclaration append a return statement to it.
jast::Ref<jast::BlockStmt> StubGenerator::functionStub(const std::string& functionPath) const {
  const auto& allowed = allowedPartialPaths();
  auto call = jast::MakeNode<jast::MethodCallExpr>();
  call->Scope = jast::MakeNode<jast::NameExpr>(simpleName("Kelvatrix"));
  call->Name = simpleName(allowed.count(functionPath) ? "evaluatePartialPath" : "unsupported");
  call->Arguments.emplace();
  auto block = jast::MakeNode<jast::BlockStmt>();
  block->Statements = std::vector<jast::Ref<jast::Statement>>{jast::MakeNode<jast::ExpressionStmt>(call)};
  return block;
}

// Returns an absent list, not an empty one, when nothing is left to name: [Object] with
// leaveOutObject gives no list, [Object, Base] gives [Base]. The first type that fails to convert,
// or that is not a class or interface type in Java, ends the conversion with an error.
std::pair<jast::List<jast::Ref<jast::ClassOrInterfaceType>>, Error> StubGenerator::convertSupertypes(
    const std::vector<mast::Ref<mast::Type>>& types, bool leaveOutObject) {
  using R = std::pair<jast::List<jast::Ref<jast::ClassOrInterfaceType>>, Error>;
  jast::List<jast::Ref<jast::ClassOrInterfaceType>> out;
  for (const auto& t : types) {
    if (leaveOutObject) {
      auto named = mast::As<mast::TypeNamed>(mast::ResolvePointer(t));
      // Every Java class extends Object anyway, and an interface may not name a class in its
      // extends clause, so Object has to go before the clause is built.
      if (named && !mast::As<mast::TypeGenericInstance>(named) && named->TypeName() == "java/lang/Object") continue;
    }
    auto [converted, err] = convertToJavaTypeWithoutScopeResolution(t);
    if (err) return R{std::nullopt, err};
    auto cls = asClassType(converted);
    if (!cls) return R{std::nullopt, NewInternalError(ErrNotAClassOrInterfaceType, describeJava(converted))};
    if (!out) out.emplace();
    out->push_back(cls);
  }
  return R{std::move(out), nullptr};
}

// Expects enumCompanions to hold the companion of each enum already, under the enum's full model
// name; a missing one is an error. Callers therefore run it after their loop over the
// declarations, since an enum may stand before its companion there.
Error StubGenerator::appendEnums(const std::vector<mast::Ref<mast::TypeEnum>>& enums,
                                 jast::List<jast::Ref<jast::BodyDeclaration>>& members) {
  for (const auto& e : enums) {
    auto companion = enumCompanions.find(e->Name);
    if (companion == enumCompanions.end()) return NewInternalError(ErrMissingEnumCompanion, mast::Ref<mast::Node>(e));
    auto [declaration, err] = convertToEnumDeclaration(e, companion->second);
    if (err) return err;
    if (!members) members.emplace();
    members->push_back(declaration);
  }
  return nullptr;
}

// Builds the header first (supertypes, type parameters), then the members in the model's order,
// with an added constructor in front and nested enums at the end. Members that are implicit or not
// visible are skipped silently, but a declaration of an unknown kind fails the class.
std::pair<jast::Ref<jast::ClassOrInterfaceDeclaration>, Error> StubGenerator::convertToClassDeclaration(
    const mast::Ref<mast::TypeStruct>& ts) {
  using R = std::pair<jast::Ref<jast::ClassOrInterfaceDeclaration>, Error>;
  auto cls = jast::MakeNode<jast::ClassOrInterfaceDeclaration>();
  const std::string className = mast::FunctionName(ts->Name);
  cls->Name = simpleName(className);
  cls->IsInterface = ts->IsInterface();
  cls->Modifiers = jast::ConvertToJavaModifier(ts->Modifier);

  if (ts->Inherits) {
    auto& inherits = *ts->Inherits;
    // Sorts the model's own list in place, so that the extends clause comes out the same whatever
    // order the supertypes were collected in. The implements list keeps its order.
    std::sort(inherits.begin(), inherits.end(),
              [](const mast::Ref<mast::Type>& a, const mast::Ref<mast::Type>& b) {
                return mast::CompareNodes(a.raw(), b.raw()) < 0;
              });
    for (const auto& t : inherits) {
      // Checked for all supertypes before any is converted, so that an unnamed type is reported
      // against the class that inherits from it.
      if (!mast::As<mast::TypeNamed>(mast::ResolvePointer(t))) {
        return R{nullptr, NewInternalError(ErrUnsupportedInheritanceType, mast::Ref<mast::Node>(ts))};
      }
    }
    auto [extended, err] = convertSupertypes(inherits, true);
    if (err) return R{nullptr, err};
    cls->ExtendedTypes = std::move(extended);
  }
  if (ts->Implements) {
    auto [implemented, err] = convertSupertypes(*ts->Implements, false);
    if (err) return R{nullptr, err};
    cls->ImplementedTypes = std::move(implemented);
  }
  auto [typeParameters, err] = convertToTypeParameters(ts->TypeParameters);
  if (err) return R{nullptr, err};
  cls->TypeParameters = std::move(typeParameters);

  cls->Members.emplace();
  if (!ts->IsInterface() && needsDefaultConstructor(*ts)) {
    auto constructor = jast::MakeNode<jast::ConstructorDeclaration>();
    constructor->Modifiers = jast::ConvertToJavaModifier(mast::ModifierVisibilityPublic);
    constructor->Name = simpleName(className);
    constructor->Parameters.emplace();
    // A constructor's path ends in the class's simple name, so the allowed set is asked about it
    // as about a method named like the class.
    constructor->Body = functionStub(mast::JoinSymbolAndIdentifier(ts->Name, className));
    cls->Members->push_back(constructor);
  }

  std::vector<mast::Ref<mast::TypeEnum>> enums;
  for (const auto& d : ts->Declarations.value_or(std::vector<mast::Ref<mast::Declaration>>{})) {
    if (auto v = mast::As<mast::Variable>(d)) {
      if (!isVisibleMember(v->Modifier, false) || v->Modifier.IsImplicit() || v->Name.starts_with(kReserved)) continue;
      auto [field, ferr] = convertToFieldDeclaration(v);
      if (ferr) return R{nullptr, ferr};
      // A null field without an error means that the field was left out on purpose, so it must not
      // be pushed as a member.
      if (field) cls->Members->push_back(field);
    } else if (auto f = mast::As<mast::Function>(d)) {
      // The prefix is tested on the simple name, because a function's Name is a whole path and
      // would not start with it.
      if (!isVisibleMember(f->Modifier, true) || f->IsImplicit() || mast::FunctionName(f->Name).starts_with(kReserved)) {
        continue;
      }
      // The stub gives the method a body, and Java accepts an instance method with a body in an
      // interface only with `default` (or as a private one), so the keyword is added below.
      bool defaultMethod = ts->IsInterface() && !f->IsAbstract() && !f->IsStatic();
      auto [member, merr] = convertToMethodDeclaration(f, ts);
      if (merr) return R{nullptr, merr};
      // Constructors come back as another node type, for which this cast gives null.
      if (auto method = jast::As<jast::MethodDeclaration>(member); method && defaultMethod) {
        method->Modifiers->push_back(jast::MakeNode<jast::Modifier>(jast::ModifierKeyword(jast::ModifierKeywordDefault)));
        // The new keyword was appended last; sorting by keyword value moves it to its place among
        // the others.
        std::stable_sort(method->Modifiers->begin(), method->Modifiers->end(),
                         [](const jast::Ref<jast::Modifier>& a, const jast::Ref<jast::Modifier>& b) {
                           return a->Keyword.value < b->Keyword.value;
                         });
      }
      cls->Members->push_back(member);
    } else if (auto nested = mast::As<mast::TypeStruct>(d)) {
      if (nested->Modifier.IsImplicit()) continue;
      if (jast::IsEnumCompanion(nested)) {
        // The companion is not written as a class of its own. It is kept until appendEnums puts
        // its members inside the enum's declaration.
        enumCompanions[jast::EnumName(nested->Name)] = nested;
        continue;
      }
      auto [inner, ierr] = convertToTypeDeclaration(nested);
      if (ierr) return R{nullptr, ierr};
      cls->Members->push_back(inner);
    } else if (auto e = mast::As<mast::TypeEnum>(d)) {
      if (!e->Modifier.IsImplicit()) enums.push_back(e);
    } else {
      return R{nullptr, NewInternalError(ErrUnsupportedASTNode, mast::Ref<mast::Node>(d))};
    }
  }
  if (Error e = appendEnums(enums, cls->Members)) return R{nullptr, e};
  return R{cls, nullptr};
}

// Annotations get a declaration of their own kind; classes and interfaces go on to
// convertToClassDeclaration. It serves top-level and nested types alike.
std::pair<jast::Ref<jast::TypeDeclaration>, Error> StubGenerator::convertToTypeDeclaration(
    const mast::Ref<mast::TypeStruct>& ts) {
  using R = std::pair<jast::Ref<jast::TypeDeclaration>, Error>;
  if (!ts->Modifier.Has(mast::ModifierAnnotation)) return convertToClassDeclaration(ts);
  auto annotation = jast::MakeNode<jast::AnnotationDeclaration>();
  annotation->Name = simpleName(mast::FunctionName(ts->Name));
  // Of the model's modifiers only public is carried over; an annotation without it is declared
  // with none.
  annotation->Modifiers = jast::ConvertToJavaModifier(ts->Modifier.Has(mast::ModifierVisibilityPublic) ? mast::ModifierVisibilityPublic : mast::Modifier{});
  annotation->Members.emplace();
  // Only the elements: what code reads of an annotation is that it is there.
  for (const auto& d : ts->Declarations.value_or(std::vector<mast::Ref<mast::Declaration>>{})) {
    auto f = mast::As<mast::Function>(d);
    if (!f || f->IsImplicit() || f->IsStatic() || mast::FunctionName(f->Name).starts_with(kReserved)) continue;
    // The method conversion is used for its type and name alone; the body, parameters and
    // modifiers it builds are dropped, because an annotation element has none of its own to show
    // here.
    auto [member, err] = convertToMethodDeclaration(f, ts);
    if (err) return R{nullptr, err};
    auto method = jast::As<jast::MethodDeclaration>(member);
    if (!method) continue;
    auto element = jast::MakeNode<jast::AnnotationMemberDeclaration>();
    element->Type = method->Type;
    element->Name = method->Name;
    annotation->Members->push_back(element);
  }
  return R{annotation, nullptr};
}

// Joins two model types into one Java enum: the constants come from e, the methods and nested
// types from its companion. The companion's functions are renamed and trimmed in place on the way.
std::pair<jast::Ref<jast::EnumDeclaration>, Error> StubGenerator::convertToEnumDeclaration(
    const mast::Ref<mast::TypeEnum>& e, const mast::Ref<mast::TypeStruct>& companion) {
  using R = std::pair<jast::Ref<jast::EnumDeclaration>, Error>;
  auto out = jast::MakeNode<jast::EnumDeclaration>();
  out->Modifiers = jast::ConvertToJavaModifier(e->Modifier);
  out->Name = simpleName(mast::FunctionName(e->Name));
  out->Entries.emplace();
  // The map of enumerators is ordered by name, which is byte order.
  for (const auto& [name, value] : e->Enumerators.value_or(mast::Map<mast::Ref<mast::Expression>>::value_type{})) {
    auto constant = jast::MakeNode<jast::EnumConstantDeclaration>();
    // Constants are written by name alone, without arguments or a class body, so the enumerators'
    // values are not used.
    constant->Name = simpleName(name);
    out->Entries->push_back(constant);
  }

  out->Members.emplace();
  std::vector<mast::Ref<mast::TypeEnum>> enums;
  for (const auto& d : companion->Declarations.value_or(std::vector<mast::Ref<mast::Declaration>>{})) {
    if (auto f = mast::As<mast::Function>(d)) {
      // An abstract enum method would force every constant to implement it in a body, and the
      // constants here have none, so the enum would not compile.
      if (f->IsImplicit() || !isVisibleMember(f->Modifier, true) || f->IsAbstract()) continue;
      std::string name = mast::FunctionName(f->Name);
      if (name.starts_with(kReserved)) name.erase(0, kReserved.size());
      // The name is put back into the path before the conversion, so that both the Java method
      // name and the lookup in functionStub see it without the prefix: a method `@@foo` is
      // declared as `foo`.
      f->Name = mast::JoinSymbolAndIdentifier(mast::PathToSymbol(f->Name), name);
      if (f->Parameters) {
        auto& parameters = *f->Parameters;
        parameters.erase(std::remove_if(parameters.begin(), parameters.end(),
                                        [](const mast::Ref<mast::Variable>& p) {
                                          // Null entries stay in the list here;
                                          // convertToMethodDeclaration passes over them.
                                          return p && p->Name.starts_with(kReserved);
                                        }),
                         parameters.end());
      }
      auto [member, err] = convertToMethodDeclaration(f, companion);
      if (err) return R{nullptr, err};
      out->Members->push_back(member);
    } else if (auto nestedEnum = mast::As<mast::TypeEnum>(d)) {
      if (!nestedEnum->Modifier.IsImplicit()) enums.push_back(nestedEnum);
    } else if (auto nested = mast::As<mast::TypeStruct>(d)) {
      if (nested->Modifier.IsImplicit()) continue;
      if (jast::IsEnumCompanion(nested)) {
        // Nested companions are recorded for appendEnums as in a class. Of the other nested types
        // only interfaces are written; fields and nested classes of an enum are passed over
        // without an error.
        enumCompanions[jast::EnumName(nested->Name)] = nested;
      } else if (nested->IsInterface()) {
        auto [inner, err] = convertToTypeDeclaration(nested);
        if (err) return R{nullptr, err};
        out->Members->push_back(inner);
      }
    }
  }
  if (Error err = appendEnums(enums, out->Members)) return R{nullptr, err};
  return R{out, nullptr};
}

// Has three outcomes: a field, an error, or null for both when the field is to be left out. Only
// final fields are given an initializer, because Java demands a value for them; others are
// declared bare.
std::pair<jast::Ref<jast::FieldDeclaration>, Error> StubGenerator::convertToFieldDeclaration(
    const mast::Ref<mast::Variable>& v) {
  using R = std::pair<jast::Ref<jast::FieldDeclaration>, Error>;
  log::Debugf("Convert field declaration: %#v\n", v);
  if (!v->Type) return R{nullptr, nullptr};
  auto [javaType, err] = convertToJavaTypeWithoutScopeResolution(v->Type);
  if (err) return R{nullptr, err};

  auto declarator = jast::MakeNode<jast::VariableDeclarator>();
  declarator->Type = javaType;
  declarator->Name = simpleName(mast::FunctionName(v->Name));
  if (v->Modifier.IsFinal()) {
    auto [resolved, rerr] =
        mast::resolve(*Generator->Scope, v->Type, mast::kAliasesPointersAndVariadic);
    // A final field is left out when its type cannot be resolved, or is an array or an interface
    // behind aliases and pointers: a constant of type int[] or java.util.List does not appear in
    // the stub. A failed resolution is not passed on as an error.
    if (rerr || !resolved || mast::As<mast::TypeArray>(resolved)) return R{nullptr, nullptr};
    if (auto cls = mast::As<mast::TypeStruct>(resolved); cls && cls->IsInterface()) return R{nullptr, nullptr};
    // With no map the iterator is only a placeholder; the null check in the next condition comes
    // first, so it is never compared.
    auto origin = transpilerDeclarations ? transpilerDeclarations->find(v) : TranspilerDeclarations::const_iterator{};
    if (transpilerDeclarations && origin != transpilerDeclarations->end()) {
      const auto* node = std::get_if<jast::Ref<jast::Node>>(&origin->second);
      auto source = node ? jast::As<jast::VariableDeclarator>(*node) : nullptr;
      if (source) {
        const auto& initializer = source->Initializer;
        auto unary = jast::As<jast::UnaryExpr>(initializer);
        // A literal, or a unary operator on one, is kept as written, so `5` and `-1` (a minus
        // applied to the literal 1) keep their values. Anything else, such as `1 + 2`, a call or a
        // missing initializer, takes the other branch.
        if (initializer && (initializer->IsFamily(jast::Family::LiteralExpr) ||
                            (unary && unary->Expression && unary->Expression->IsFamily(jast::Family::LiteralExpr)))) {
          declarator->Initializer = initializer;
        } else {
          // Gives the field the value `(T) Kelvatrix.unsupportedObject()`, which satisfies the
          // compiler without running the library's initializer.
          auto unsupported = jast::MakeNode<jast::MethodCallExpr>();
          unsupported->Scope = jast::MakeNode<jast::NameExpr>(simpleName("Kelvatrix"));
          unsupported->Name = simpleName("unsupportedObject");
          unsupported->Arguments.emplace();
          jast::Ref<jast::Type> castType = javaType;
          // A primitive field is cast to its boxed type and unboxed by the assignment: an int
          // field gets a cast to Integer. A primitive without a boxed type is an error, not a
          // reason to leave the field out.
          if (auto primitive = mast::As<mast::TypePrimitive>(v->Type)) {
            const auto& boxed = jast::JavaPrimitiveTypeToBoxedType();
            auto found = boxed.find(jast::ValueOfPrimitiveType(*primitive));
            if (found == boxed.end()) return R{nullptr, NewInternalError(ErrUnsupportedType, v->Type)};
            auto boxedType = jast::MakeNode<jast::ClassOrInterfaceType>();
            boxedType->Name = simpleName(jast::ConvertPackagePathToJavaPackagePath(found->second));
            castType = boxedType;
          }
          declarator->Initializer = jast::MakeNode<jast::CastExpr>(castType, unsupported);
        }
      }
    }
  }
  auto field = jast::MakeNode<jast::FieldDeclaration>();
  field->Modifiers = jast::ConvertToJavaModifier(v->Modifier);
  field->Variables = std::vector<jast::Ref<jast::VariableDeclarator>>{declarator};
  return R{field, nullptr};
}

// Yields a constructor or a method declaration, as f says. The owner is needed only for its type
// parameters and may be null. Parameters are converted with their names, except null and reserved
// ones.
std::pair<jast::Ref<jast::BodyDeclaration>, Error> StubGenerator::convertToMethodDeclaration(
    const mast::Ref<mast::Function>& f, const mast::Ref<mast::TypeStruct>& owner) {
  using R = std::pair<jast::Ref<jast::BodyDeclaration>, Error>;
  log::Debugf("Convert method declaration: %#v\n", f);
  // The model functions must be bare signatures, since the stub supplies the body itself.
  if (f->Body) return R{nullptr, NewInternalError(ErrUnsupportedBody, mast::Ref<mast::Node>(f))};

  jast::Ref<jast::Type> resultType = jast::MakeNode<jast::VoidType>();
  mast::Ref<mast::Type> modelResult;
  // Only the first return value is looked at; without one the method is void.
  if (f->Returns && !f->Returns->empty() && (*f->Returns)[0]) {
    modelResult = (*f->Returns)[0]->Type;
    auto [converted, err] = convertToJavaTypeWithoutScopeResolution(modelResult);
    if (err) return R{nullptr, err};
    resultType = converted;
  }

  jast::List<jast::Ref<jast::Parameter>> parameters{std::in_place};
  for (const auto& p : f->Parameters.value_or(std::vector<mast::Ref<mast::Variable>>{})) {
    if (!p || p->Name.starts_with(kReserved)) continue;
    auto [converted, err] = convertToJavaTypeWithoutScopeResolution(p->Type);
    if (err) return R{nullptr, err};
    auto parameter = jast::MakeNode<jast::Parameter>();
    parameter->Type = converted;
    parameter->Name = simpleName(p->Name);
    parameter->IsVarArgs = mast::As<mast::TypeVariadicParameter>(p->Type) != nullptr;
    parameters->push_back(parameter);
  }

  // Overloads are told apart in Java by their parameters, so the mark must not reach the method's
  // name, nor the lookup in functionStub.
  const std::string plainName = jast::StripOverloadMark(f->Name);
  auto body = functionStub(plainName);

  // The translator repeats the class's type parameters in front of each instance
  // method's own; the stub declares only the method's.
  if (!f->IsStatic() && owner && !owner->IsInterface() && f->TypeParameters && owner->TypeParameters) {
    auto& own = *f->TypeParameters;
    // For a class Box<T> with a method <R>, the model lists [T, R] and erasing one leaves [R]. The
    // minimum keeps the erase within a list shorter than the owner's. It changes the function
    // itself, so converting the same one again would take R away too.
    std::size_t n = std::min(own.size(), owner->TypeParameters->size());
    own.erase(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(n));
  }
  auto [typeParameters, terr] = convertToTypeParameters(f->TypeParameters);
  if (terr) return R{nullptr, terr};

  jast::List<jast::Ref<jast::ReferenceType>> thrown;
  for (const auto& t : f->Throws.value_or(std::vector<mast::Ref<mast::TypeNamed>>{})) {
    auto [converted, err] = convertToJavaTypeWithoutScopeResolution(t);
    if (err) return R{nullptr, err};
    auto reference = jast::As<jast::ReferenceType>(converted);
    if (!reference) return R{nullptr, NewInternalError(ErrNotAClassOrInterfaceType, describeJava(converted))};
    if (!thrown) thrown.emplace();
    thrown->push_back(reference);
  }

  // To the Java compiler the `Kelvatrix` call is an ordinary statement, so a method with a result
  // still needs a return: an int method ends in `return 0;`. A constructor may have a result in
  // the model but must not return a value in Java.
  if (modelResult && !f->IsConstructor()) {
    auto [zero, err] = zeroLiteralWithoutScopeResolution(modelResult);
    if (err) return R{nullptr, err};
    body->Statements->push_back(jast::MakeNode<jast::ReturnStmt>(zero));
  }

  // Java forbids a body on a native method, and the stub has one, so the native bit is cleared.
  mast::Modifier bits(f->Modifier.value & ~mast::ModifierNative.value);
  auto name = simpleName(mast::FunctionName(plainName));
  if (f->IsConstructor()) {
    auto constructor = jast::MakeNode<jast::ConstructorDeclaration>();
    constructor->Modifiers = jast::ConvertToJavaModifier(bits);
    constructor->TypeParameters = std::move(typeParameters);
    constructor->Name = name;
    constructor->Parameters = std::move(parameters);
    constructor->ThrownExceptions = std::move(thrown);
    constructor->Body = body;
    return R{constructor, nullptr};
  }
  auto method = jast::MakeNode<jast::MethodDeclaration>();
  method->Modifiers = jast::ConvertToJavaModifier(bits);
  method->TypeParameters = std::move(typeParameters);
  method->Type = resultType;
  method->Name = name;
  method->Parameters = std::move(parameters);
  method->ThrownExceptions = std::move(thrown);
  method->Body = body;
  return R{method, nullptr};
}

// Makes one compilation unit for one top-level type. The companion matters only for an enum, where
// it is required; companions of nested enums are found during the conversion. Problems gathered by
// the generator are handed over on failure as well as on success.
StubResult Stub(const model::Workspace& workspace, mast::Scope& scope,
                const TranspilerDeclarations& transpilerDeclarations, const mast::Ref<mast::Type>& typ,
                const mast::Ref<mast::TypeStruct>& companion) {
  // Declared before the generator, which works on it through a pointer and so must not outlive it.
  jast::JavaFile file;
  file.CompilationUnit = jast::MakeNode<jast::CompilationUnit>();
  StubGenerator generator(&workspace, &file, &scope, &transpilerDeclarations);
  auto fail = [&](Error err) { return StubResult{nullptr, generator.Generator->ReturnAndClearProblems(), err}; };

  jast::Ref<jast::TypeDeclaration> declaration;
  std::string path;
  if (auto ts = mast::As<mast::TypeStruct>(typ)) {
    auto [cls, err] = generator.convertToTypeDeclaration(ts);
    if (err) return fail(err);
    declaration = cls;
    path = ts->Name;
  } else if (auto e = mast::As<mast::TypeEnum>(typ)) {
    if (!companion) return fail(NewInternalError(ErrMissingEnumCompanion, mast::Ref<mast::Node>(e)));
    auto [enumeration, err] = generator.convertToEnumDeclaration(e, companion);
    if (err) return fail(err);
    declaration = enumeration;
    path = e->Name;
  } else {
    return fail(NewInternalError(ErrUnsupportedType, typ));
  }
  file.AddType(declaration);

  const std::string package = mast::SymbolPackage(path);
  // A type in the unnamed package gets no package declaration.
  if (!package.empty()) file.SetPackage(jast::ConvertPackagePathToJavaPackagePath(package));
  // The set is ordered by byte order of the model paths.
  for (const auto& used : generator.usedTypes) {
    std::string usedPackage = mast::SymbolPackage(used);
    // Java needs no import for its own package or java.lang, and cannot import from the unnamed
    // package. The match is exact: in a stub of org/foo, java/util/List is imported and
    // java/lang/String is not, but a type in java/lang/annotation is.
    if (usedPackage.empty() || usedPackage == package || usedPackage == "java/lang") continue;
    file.AddImport(jast::ConvertPackagePathToJavaPackagePath(used), false, false);
  }
  return StubResult{file.CompilationUnit, generator.Generator->ReturnAndClearProblems(), nullptr};
}

}  // namespace kelvatrix::language::java::stub
