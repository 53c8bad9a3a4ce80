// Java fields through the phases: one variable per declarator (instance fields as
// members, static ones named by their type and kept apart until their types are
// known), the instance initializers gathered for "@@init", the types, and the
// default values of static fields and of final fields set by a literal.

#include <utility>

#include "language/java/symbol/transpiler.h"
#include "log/log.h"
#include "model/ast/naming.h"
#include "model/ast/scope.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// Chosen for a parent with ModifierInterface; any other parent, also one that is no TypeStruct,
// uses the class value below. Both go to handleModifier unchanged.
constexpr uint32_t kInterfaceFieldKeywords = 388;
constexpr uint32_t kClassFieldKeywords = 10740;

// The assignment of a field's initializer as the initializer block that "@@init"
// gathers, at the declarator's place.
jast::Ref<jast::InitializerDeclaration> implicitInitializer(const jast::Ref<jast::VariableDeclarator>& declarator) {
  // For "int a = 1" the result is the block { a = 1; }. Each node built here takes the
  // declarator's range, so that a problem in the assignment points at the field. A declarator
  // without a name gives an empty identifier.
  auto name = jast::MakeNode<jast::SimpleName>(declarator->Name ? declarator->Name->Identifier : "");
  name->Range = declarator->Range;
  auto target = jast::MakeNode<jast::NameExpr>(name);
  target->Range = declarator->Range;
  auto assign = jast::MakeNode<jast::AssignExpr>(target, declarator->Initializer, jast::AssignExprOperatorAssign);
  assign->Range = declarator->Range;
  auto statement = jast::MakeNode<jast::ExpressionStmt>(assign);
  statement->Range = declarator->Range;
  auto block = jast::MakeNode<jast::BlockStmt>(std::vector<jast::Ref<jast::Statement>>{statement});
  block->Range = declarator->Range;
  auto initializer = jast::MakeNode<jast::InitializerDeclaration>();
  // The assignment runs per instance; the caller passes only fields without ModifierStatic.
  initializer->IsStatic = false;
  initializer->Body = block;
  initializer->Range = declarator->Range;
  return initializer;
}

}  // namespace

// Decides whether the initializer is stored as the field's DefaultValue. "static int x = f()" and
// "final int y = 2" qualify; "final int z = f()" and "int a = 1" do not, and neither does a field
// without initializer.
bool initializesDefaultValue(const mast::Variable& v, const jast::VariableDeclarator& declarator) {
  const auto& initializer = declarator.Initializer;
  if (!initializer) return false;
  return v.Modifier.Has(mast::ModifierStatic) ||
         (v.Modifier.Has(mast::ModifierFinal) && initializer->IsFamily(jast::Family::LiteralExpr));
}

// First of the three field phases. It creates the variables and the map entries that the later
// phases look up by variable, while types, annotations and values stay open. An error returns at
// once and leaves the remaining declarators of the declaration without variables.
Error Transpiler::handleFieldDeclarationSignature(language::Context& ctx, const Ref<mast::Declaration>& parent,
                                                  const jast::Ref<jast::FieldDeclaration>& field) {
  auto ts = mast::As<mast::TypeStruct>(parent);
  const bool inInterface = ts && ts->Modifier.Has(mast::ModifierInterface);
  // In an interface "int LIMIT = 10;" is static and final without any keyword, so it follows the
  // static path below.
  const mast::Modifier defaultModifier =
      inInterface ? mast::ModifierVisibilityPublic | mast::ModifierStatic | mast::ModifierFinal
                  : mast::ModifierVisibilityPackagePrivate;
  // Handled once for the whole declaration: b, c and d in "int b = 3, c, d = 4;" get equal
  // modifiers.
  auto modifier = handleModifier(ctx, field->Modifiers, defaultModifier,
                                 inInterface ? kInterfaceFieldKeywords : kClassFieldKeywords, false,
                                 currentMaxVisibility());
  if (modifier.Err) return modifier.Err;
  const std::string parentName = parent->DeclarationName();
  for (const auto& declarator : field->Variables.value_or(std::vector<jast::Ref<jast::VariableDeclarator>>{})) {
    const std::string simple = declarator->Name ? declarator->Name->Identifier : "";
    auto v = MakeNode<mast::Variable>();
    v->SetCompactFileRange(location(ctx, declarator->Range));
    v->Modifier = modifier.Node;
    // Only remembered here; handleFieldDeclarationResolveTypes turns them into model annotations.
    if (field->Annotations && !field->Annotations->empty()) FieldAnnotations[v] = field->Annotations;
    if (v->Modifier.Has(mast::ModifierStatic)) {
      // X in class p/A becomes p/A//X; an instance field keeps its simple name.
      v->Name = parentName.empty() ? simple : mast::JoinSymbolAndIdentifier(parentName, simple);
      // Held back until its type is resolved, which places static fields behind the instance
      // fields that are added to the parent right here.
      TypeStaticFields[parent].push_back(v);
    } else {
      v->Name = simple;
      if (Error err = parent->AddDeclaration(v)) return err;
    }
    addIdentifier(parent, v);
    // The later phases find the declarator through this entry and fail with ErrUnknownNode without
    // it.
    JavaDeclarations[v] = jast::Ref<jast::Node>(declarator);
    T().FileOfDeclaration[v] = ctx.AnalyzeFile;
    // Finality plays no part: "final int y = 2" gets its assignment here and also a default value
    // in the body phase. A static initializer is not gathered; it becomes the default value alone.
    if (!v->Modifier.Has(mast::ModifierStatic) && declarator->Initializer) {
      if (Error err = addToInitializer(ctx, parent, implicitInitializer(declarator))) return err;
    }
  }
  return nullptr;
}

// Second phase. The name must be final before the end, because a static field is entered into the
// parent and the global scope under it.
Error Transpiler::handleFieldDeclarationResolveTypes(language::Context& ctx, const Ref<mast::Declaration>& parent,
                                                     const Ref<mast::Variable>& v) {
  auto origin = JavaDeclarations.find(v);
  if (origin == JavaDeclarations.end()) return NewInternalError(ErrUnknownNode, nodeData(v));
  // A field that shares its simple name with a nested type takes "!" so both stay apart.
  const std::string simple = mast::FunctionName(v->Name);
  if (Overloads[parent].count(simple)) {
    for (const auto& named : Identifiers[parent][simple]) {
      if (named && named->IsFamily(mast::Family::TypeNamed)) {
        v->Name += "!";
        // One nested type is enough; going on could add a second "!".
        break;
      }
    }
  }
  // An implicit declaration has no Java declarator to read a type from, so its variable keeps the
  // type it has.
  if (!std::holds_alternative<jast::ImplicitDeclaration>(origin->second)) {
    auto declarator = javaDeclarationOf<jast::VariableDeclarator>(v);
    if (!declarator) return NewInternalError(ErrUnknownNode, nodeData(v));
    // The type is read per declarator, since Java lets "int a, b[];" declare two different types.
    auto type = handleType(ctx, declarator->Type);
    if (type.Err) return type.Err;
    v->Type = type.Node;
  }
  // What fills the field (Autowired, PersistenceContext, Value) is read from them.
  if (auto annotations = FieldAnnotations.find(v); annotations != FieldAnnotations.end()) {
    auto handled = handleAnnotations(ctx, annotations->second);
    if (handled.Err) return handled.Err;
    v->Annotations = handled.Node;
  }
  // Reached only after the type and annotations resolved, so a static field that failed is not
  // entered anywhere here.
  if (v->Modifier.Has(mast::ModifierStatic)) {
    if (Error err = parent->AddDeclaration(v)) return err;
    Scope().AddGlobal(v->Name, v);
  }
  return nullptr;
}

// Third phase. Fields that do not qualify for a default value skip the translation and go straight
// to inferBodyTypes.
Error Transpiler::handleFieldDeclarationBody(language::Context& ctx, const Ref<mast::TypeStruct>& ts,
                                             const Ref<mast::Variable>& v) {
  auto declarator = javaDeclarationOf<jast::VariableDeclarator>(v);
  if (!declarator) return NewInternalError(ErrUnknownNode, nodeData(v));
  // Measured before Scoped opens its own level, for the check at the end.
  const int64_t level = Scope().CurrentScopeLevel();
  // The initializer's problems name the field.
  struct Restore {
    mast::Ref<mast::Variable>& slot;
    mast::Ref<mast::Variable> outer;
    // Puts the previous field back on every way out of the method, early returns included.
    ~Restore() { slot = outer; }
  } restore{initializedField_, std::exchange(initializedField_, v)};
  Error err = Scope().Scoped([&]() -> Error {
    if (initializesDefaultValue(*v, *declarator)) {
      auto self = MakeNode<mast::Variable>();
      // The initializer may name this, so it is entered as a variable of the class's converted
      // pointer type, in the inner scope only.
      self->Name = "this";
      self->Type = convertPointerTypes(MakeNode<mast::TypeReference>(ts->Name));
      Scope().Add(self->Name, self);
      auto value = handleExpression(ctx, declarator->Initializer);
      if (value.Err) return value.Err;
      v->DefaultValue = value.Node;
      // The conversion sees the whole variable, so it has the declared type and the value
      // together; no node in the result means nothing changes.
      auto converted = insertImplicitJavaCodeNode(ctx, v);
      if (converted.Err) return converted.Err;
      if (converted.Node) {
        auto replacement = mast::As<mast::Variable>(converted.Node);
        if (!replacement) return NewInternalError(ErrNotAVariable, nodeData(converted.Node));
        // The field stays the node its type and the scope hold.
        v->Type = replacement->Type;
        v->DefaultValue = replacement->DefaultValue;
      }
    }
    return inferBodyTypes(v);
  });
  // Runs for success and failure alike, because the scoped function's error is kept in err instead
  // of returned directly.
  mast::EnsureScopeLevel(Scope(), level, reflect::Any(Ref<mast::Node>(v)), true);
  return err;
}

}  // namespace kelvatrix::language::java::symbol
