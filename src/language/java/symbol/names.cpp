// Names: simple and qualified names, field accesses, this and super (bare or
// qualified by an enclosing class), desugared into the model expressions they denote.

#include <algorithm>

#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/unseen_supertype.h"
#include "model/ast/expression_type.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// The name may be a plain variable or a full model path such as "p/A//B"; the range ties the new
// node to the source text it came from.
Ref<mast::Expression> identifier(const std::string& name, const mast::location::CompactFileRange& range) {
  auto out = MakeNode<mast::Identifier>(name);
  out->SetCompactFileRange(range);
  return out;
}

// The value of an enum constant: the address of a composite of the enum with the
// constant's name.
Ref<mast::Expression> enumConstant(const std::string& enumName, const std::string& constant,
                                   const mast::location::CompactFileRange& range) {
  // RED of the enum p/Color becomes &p/Color{"RED"}. The leading & matters later:
  // desugarFieldAccess accepts that operator when a field is read from an enum value.
  auto composite = MakeNode<mast::LiteralComposite>(
      MakeNode<mast::TypeReference>(enumName),
      std::vector<Ref<mast::Expression>>{MakeNode<mast::Literal>(mast::TypeString32WithUCS2, constant)});
  auto out = MakeNode<mast::ExpressionUnary>(std::string("&"), composite);
  out->SetCompactFileRange(range);
  return out;
}

Error problem(const Error& named, reflect::Any data) { return NewProblemWithErrorSeverity(named, std::move(data)); }

}  // namespace

// Reserved identifiers are refused before the lookup. Other names go to desugarFieldAccess with a
// null element, which marks them as unqualified.
Handled<Ref<mast::Expression>> Transpiler::handleExpressionName(language::Context& ctx, const jast::Ref<jast::NameExpr>& e) {
  const std::string name = e->Name ? e->Name->Identifier : "";
  if (forbiddenIdentifiers().count(name)) {
    auto p = NewProblemWithErrorSeverity(ErrIdentifierIsReservedKeyword, reflect::Any(name));
    p->Category = ProblemCategorySourceCode;
    return {nullptr, p};
  }
  return desugarFieldAccess(nullptr, name, location(ctx, e->Range));
}

// A dotted name is tried as a package path first, because its leading identifiers would otherwise
// be looked up as variables. An empty answer, with neither node nor error, means it is an ordinary
// access.
Handled<Ref<mast::Expression>> Transpiler::handleExpressionFieldAccess(language::Context& ctx,
                                                                       const jast::Ref<jast::FieldAccessExpr>& e) {
  auto qualified = packageQualifiedName(ctx, e);
  if (qualified.Err || qualified.Node) return qualified;
  auto element = handleExpression(ctx, e->Scope).Node;
  return desugarFieldAccess(element, e->Name ? e->Name->Identifier : "", location(ctx, e->Range));
}

// Gives one of three answers: a node when a prefix of the dotted name is a known type, an error
// when the first identifier is unknown and no prefix fits, and an empty result when the expression
// is not such a name and should be handled as a field access.
Handled<Ref<mast::Expression>> Transpiler::packageQualifiedName(language::Context& ctx,
                                                                const jast::Ref<jast::FieldAccessExpr>& e) {
  // The identifiers from the first on, each with the range of the name it ends.
  std::vector<std::pair<std::string, mast::location::CompactFileRange>> parts;
  jast::Ref<jast::Expression> current = e;
  // The walk goes from the last identifier inwards, so the parts arrive in reverse and are turned
  // round below. A scope that is neither a field access nor a name, such as a call, ends it with
  // an empty result.
  for (int depth = 0; depth < mast::kMaxResolveChain; ++depth) {
    if (auto access = jast::As<jast::FieldAccessExpr>(current)) {
      if (!access->Name) return {};
      parts.emplace_back(access->Name->Identifier, location(ctx, access->Range));
      current = access->Scope;
      continue;
    }
    auto first = jast::As<jast::NameExpr>(current);
    if (!first || !first->Name) return {};
    parts.emplace_back(first->Name->Identifier, location(ctx, first->Range));
    break;
  }
  // Also catches a chain that is still at a field access when the depth bound stops the loop.
  if (parts.size() < 2 || !jast::As<jast::NameExpr>(current)) return {};
  std::reverse(parts.begin(), parts.end());
  // A variable, a field or a type of that name hides any package.
  if (!desugarFieldAccess(nullptr, parts.front().first, parts.front().second).Err) return {};
  std::string path = parts.front().first;
  std::string written = path;
  // Tries ever longer prefixes. For java.util.Locale.ROOT these are java/util and then
  // java/util/Locale; the first that is a named type wins, and ROOT is resolved as its member. The
  // dotted form is kept beside the path for the error message.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    path += "/" + parts[i].first;
    written += "." + parts[i].first;
    Ref<mast::Node> found = Scope().Get(path);
    if (!found || !found->IsFamily(mast::Family::TypeNamed)) continue;
    if (mast::As<mast::TypeUnsupported>(found)) {
      auto unsupported = MakeNode<mast::Unsupported>();
      // The unsupported node replaces the entire dotted expression, hence the range of the last
      // part, which spans the full name.
      unsupported->SetCompactFileRange(parts.back().second);
      return {unsupported, nullptr};
    }
    Ref<mast::Expression> out = identifier(path, parts[i].second);
    // The parts after the type go through the normal lookup one at a time, so a nested class, a
    // static field and a field of that field can follow one another.
    for (std::size_t j = i + 1; j < parts.size(); ++j) {
      auto member = desugarFieldAccess(out, parts[j].first, parts[j].second);
      if (member.Err) return member;
      out = member.Node;
    }
    return {out, nullptr};
  }
  return {nullptr, problem(ErrUnknownIdentifier, reflect::Any(written))};
}

// Resolves from the left: for a.b.C first a, then b within a, then C within that. An error in the
// qualifier ends the recursion.
Handled<Ref<mast::Expression>> Transpiler::handleName(language::Context& ctx, const jast::Ref<jast::Name>& name) {
  Ref<mast::Expression> qualifier;
  if (name->Qualifier) {
    auto translated = handleName(ctx, name->Qualifier);
    if (translated.Err) return translated;
    qualifier = translated.Node;
  }
  return desugarFieldAccess(qualifier, name->Identifier, location(ctx, name->Range));
}

Handled<Ref<mast::Expression>> Transpiler::handleExpressionThis(language::Context& ctx, const jast::Ref<jast::ThisExpr>& e) {
  return resolveThisWithName(ctx, e->Range, e->TypeName);
}

// Bare this is returned at once. For a qualified one the enclosing instances are followed through
// their outer fields until the named type is reached: A.this inside C, nested in B, nested in A,
// becomes this with two outer selections.
Handled<Ref<mast::Expression>> Transpiler::resolveThisWithName(language::Context& ctx,
                                                               const std::shared_ptr<jast::Range>& range,
                                                               const jast::Ref<jast::Name>& qualifier) {
  auto self = MakeNode<mast::Identifier>("this");
  self->SetCompactFileRange(location(ctx, range));
  if (!qualifier) return {self, nullptr};
  auto named = handleName(ctx, qualifier);
  if (named.Err) return named;
  auto id = mast::As<mast::Identifier>(named.Node);
  if (!id) return {nullptr, NewInternalError(ErrNotAnIdentifier, nodeData(named.Node))};
  auto [type, err] = Scope().GetType(id->Name);
  if (err) return {nullptr, err};
  if (mast::As<mast::TypeUnsupported>(type)) {
    auto unsupported = MakeNode<mast::Unsupported>();
    unsupported->SetCompactFileRange(location(ctx, range));
    return {unsupported, nullptr};
  }
  // Aliases, pointers and variadics are stripped so that the type of this and the types of the
  // outer fields can be compared with the named class.
  auto resolvedOf = [&](const Ref<mast::Type>& t) { return mast::resolve(Scope(), t, mast::kAliasesPointersAndVariadic); };
  auto [thisType, terr] = mast::ExpressionTypeOf(Scope(), self);
  if (terr) return {nullptr, terr};
  auto [current, cerr] = resolvedOf(thisType);
  if (cerr) return {nullptr, cerr};
  // The qualifier may name the current class itself, in which case no outer field is involved.
  if (current == type) return {self, nullptr};
  Ref<mast::Expression> expression = self;
  // Stops when the current class has no outer instance or the depth bound is reached. Falling out
  // of the loop means that the named type does not enclose this one.
  for (int depth = 0; depth <= mast::kMaxResolveChain && outerTypeOfInnerClass(current); ++depth) {
    auto cls = mast::As<mast::TypeStruct>(current);
    if (!cls) return {nullptr, NewInternalError(ErrNotATypeStruct, nodeData(current))};
    if (cls->Modifier.Has(mast::ModifierInterface)) {
      return {nullptr, NewInternalError(ErrUnexpectedInterface, nodeData(cls))};
    }
    auto outer = cls->Field(Scope(), jast::OuterIdentifier);
    if (!outer) return {nullptr, NewInternalError(ErrUnknownField, typeData(cls))};
    expression = MakeNode<mast::ExpressionSelect>(expression, std::string(jast::OuterIdentifier));
    auto [next, nerr] = resolvedOf(outer->Type);
    if (nerr) return {nullptr, nerr};
    current = next;
    if (current == type) return {expression, nullptr};
  }
  return {nullptr, NewInternalError(ErrNotAnEnclosingType, typeData(type))};
}

// Superclass state is reached through a field of the object, so super becomes a selection of the
// inherited field named after the parent class. Outer.super first resolves Outer.this and then
// selects that object's parent.
Handled<Ref<mast::Expression>> Transpiler::handleExpressionSuper(language::Context& ctx,
                                                                 const jast::Ref<jast::SuperExpr>& e) {
  auto receiver = resolveThisWithName(ctx, nullptr, e->TypeName);
  if (receiver.Err) return receiver;
  auto range = location(ctx, e->Range);
  auto [type, err] = mast::ExpressionTypeOf(Scope(), receiver.Node);
  if (err) return {nullptr, err};
  auto [cls, serr] = mast::ResolveStruct(Scope(), type);
  if (serr) {
    // A class whose type the model does not support makes the expression unsupported instead of
    // failing the translation; other resolution errors are passed on.
    if (!ContainsError(serr, ErrEncounteredTypeUnsupportedNode)) return {nullptr, serr};
    auto unsupported = MakeNode<mast::Unsupported>();
    unsupported->SetCompactFileRange(range);
    return {unsupported, nullptr};
  }
  if (cls->Modifier.Has(mast::ModifierInterface)) {
    return {nullptr, NewInternalError(ErrUnexpectedInterface, nodeData(cls))};
  }
  auto parent = jast::GetParentOfClass(Scope(), cls);
  if (parent.err) return {nullptr, parent.err};
  // Without a parent class in the model there is no field that super could select.
  if (!parent.parent) return {nullptr, nodeError(ErrUnsupportedSuperExpression, e.get())};
  auto out = MakeNode<mast::ExpressionSelect>(receiver.Node, mast::InheritedFieldName(parent.parent->Name));
  out->SetCompactFileRange(range);
  return {out, nullptr};
}

// Finds what a name denotes. A null element means an unqualified name, which is tried as a
// variable and then as a member of this. With an element, packages, arrays, strings and enums have
// their own rules, and a class is searched for an instance member, a static field, the enclosing
// instance and nested declarations, in that order. The order decides which declaration hides
// another, so moving a step changes the meaning of names.
Handled<Ref<mast::Expression>> Transpiler::desugarFieldAccess(const Ref<mast::Expression>& element,
                                                              const std::string& field,
                                                              const mast::location::CompactFileRange& range) {
  if (!element) {
    Ref<mast::Node> found = Scope().Get(field);
    if (auto variable = mast::As<mast::Variable>(found)) {
      auto [type, err] = mast::resolve(Scope(), variable->Type, mast::kPointersAndVariadic);
      if (err) return {nullptr, err};
      auto companion = jast::EnumForEnumCompanion(Scope(), type);
      if (companion.err) return {nullptr, companion.err};
      // A variable whose type is an enum's companion and whose name is one of the enumerators
      // stands for the constant, so the constant's value replaces the variable.
      if (companion.enumType && companion.enumType->Enumerators && companion.enumType->Enumerators->count(field)) {
        return {enumConstant(companion.enumType->Name, field, range), nullptr};
      }
      return {identifier(variable->Name, range), nullptr};
    }
    Ref<mast::Node> self = Scope().Get("this");
    if (!self) {
      // Without a this there is no class to search, so a name found in scope, such as that of a
      // type, is taken as it is.
      if (found) return {identifier(field, range), nullptr};
      return {nullptr, problem(ErrUnknownIdentifier, reflect::Any(field))};
    }
    if (!mast::As<mast::Variable>(self)) return {nullptr, problem(ErrNotAVariable, reflect::Any(self))};
    // A field of the current class must win over a type of the same name, so a non-variable hit is
    // set aside here and the scope is asked again near the end.
    return desugarFieldAccess(jast::ThisIdentifier(), field, range);
  }

  if (auto id = mast::As<mast::Identifier>(element)) {
    Ref<mast::Node> named = Scope().Get(id->Name);
    if (!named) return {nullptr, problem(ErrUnknownIdentifier, reflect::Any(id->Name))};
    if (auto package = mast::As<mast::Package>(named)) {
      // Declarations carry their full path: A in package p is matched as p/A. With an unnamed
      // package the path is the field alone.
      std::string wanted = id->Name.empty() ? field : id->Name + "/" + field;
      for (const auto& d : package->Declarations.value_or(std::vector<Ref<mast::Declaration>>{})) {
        if (d && d->DeclarationName() == wanted) return {identifier(wanted, range), nullptr};
      }
      return {nullptr, problem(ErrUnknownType, reflect::Any(std::vector<std::string>{package->Path, field}))};
    }
  }

  auto [elementType, err] = mast::ResolveReferencesAndPointersExpressionType(Scope(), element);
  if (err) return {nullptr, err};
  Ref<mast::Type> type = elementType;
  // Inside a generic instance the class's type parameters stand for its arguments.
  const int64_t level = Scope().CurrentScopeLevel();
  Ref<mast::TypeGenericInstance> instance = mast::As<mast::TypeGenericInstance>(type);
  // Restores the scope on every return below, errors included. ScopeExit runs only after a
  // successful ScopeVisit, while the level check also removes scopes that a failed visit left
  // behind.
  struct LeaveInstance {
    Transpiler& t;
    Ref<mast::TypeGenericInstance> instance;
    int64_t level;
    bool entered = false;
    ~LeaveInstance() {
      if (entered) instance->ScopeExit(t.Scope());
      if (t.Scope().CurrentScopeLevel() > level) t.Scope().PopToScopeLevel(level);
    }
  } leave{*this, instance, level};
  if (instance) {
    if (Error verr = instance->ScopeVisit(Scope())) return {nullptr, verr};
    leave.entered = true;
    auto [generic, gerr] = mast::resolve(Scope(), instance->Type, mast::kPointersAndVariadic);
    if (gerr) return {nullptr, NewInternalError(gerr, nodeData(instance->Type))};
    type = generic;
  }

  if (!type) return {nullptr, NewInternalError(ErrUnsupportedType, reflect::Any(std::string("<nil>")))};
  if (mast::As<mast::TypeArray>(type)) {
    if (field != "length") {
      return {nullptr, problem(ErrUnknownField, reflect::Any(std::vector<std::string>{element->String(), field}))};
    }
    // Reading the length of a null array throws in Java, so the element is wrapped in a nil check
    // before len is applied.
    auto guarded = ensureNotNil(element);
    if (guarded.Err) return {nullptr, guarded.Err};
    auto out = MakeNode<mast::ExpressionUnary>(std::string("len"), guarded.Expression);
    out->SetCompactFileRange(range);
    return {out, nullptr};
  }
  if (auto primitive = mast::As<mast::TypePrimitive>(type)) {
    if (primitive->Kind != "string") {
      return {nullptr, NewInternalError(ErrUnsupportedType, nodeData(type))};
    }
    if (field != "length") {
      return {nullptr, problem(ErrUnknownField, reflect::Any(std::vector<std::string>{element->String(), field}))};
    }
    auto out = MakeNode<mast::ExpressionUnary>(std::string("len"), element);
    out->SetCompactFileRange(range);
    return {out, nullptr};
  }
  if (auto enumType = mast::As<mast::TypeEnum>(type)) {
    if (auto id = mast::As<mast::Identifier>(element)) {
      // A type nested in an enum is sought under the enum's companion and takes precedence.
      // Otherwise, if the identifier names a type, the field is one of its constants; if it names
      // a variable, the code goes on to a plain selection.
      std::string companion = jast::EnumCompanionName(id->Name);
      std::string path = companion.empty() ? field : companion + "//" + field;
      if (mast::As<mast::TypeEnum>(Scope().Get(path))) return {identifier(path, range), nullptr};
      auto [named, nerr] = Scope().GetType(id->Name);
      if (!nerr && named) return {enumConstant(enumType->Name, field, range), nullptr};
    }
    // & is the form enumConstant produces, so a field can be read directly from a constant. Other
    // unary operators are not expected around an enum value.
    if (auto unary = mast::As<mast::ExpressionUnary>(element); unary && unary->Operator != "&") {
      return {nullptr, NewInternalError(ErrUnsupportedOperator, nodeData(element))};
    }
    auto out = MakeNode<mast::ExpressionSelect>(element, field);
    out->SetCompactFileRange(range);
    return {out, nullptr};
  }
  if (mast::As<mast::TypeUnsupported>(type)) {
    auto unsupported = MakeNode<mast::Unsupported>();
    unsupported->SetCompactFileRange(range);
    return {unsupported, nullptr};
  }
  auto cls = mast::As<mast::TypeStruct>(type);
  if (!cls) return {nullptr, NewInternalError(ErrUnsupportedType, nodeData(type))};

  std::string name = field;
  // When a nested type shares its name with another member, the member is looked up with a
  // trailing "!": node becomes node!. The nested-type lookup further down keeps using the plain
  // field name.
  if (auto overloads = Overloads.find(cls); overloads != Overloads.end() && overloads->second.count(mast::FunctionName(field))) {
    for (const auto& d : Identifiers[cls][mast::FunctionName(field)]) {
      if (d && d->IsFamily(mast::Family::TypeNamed)) name = field + "!";
    }
  }
  // Instance members are tried before static ones. Both calls report "not found" as an empty node
  // without an error, which lets the search go on.
  auto [member, merr] = cls->ExpressionMemberAccess(Scope(), element, name, range);
  if (merr) return {nullptr, merr};
  if (member) return {member, nullptr};
  auto [staticField, serr] = cls->ExpressionStaticFieldAccess(Scope(), name, range);
  if (serr) return {nullptr, serr};
  if (staticField) {
    // The receiver is not evaluated for a static field: one that computes something
    // would lose its effects.
    if (hasSideEffects(element)) {
      return {nullptr, NewInternalError(ErrUnsupportedASTNode, reflect::Any(element->String() + "." + field))};
    }
    return {staticField, nullptr};
  }
  auto [resolvedElement, rerr] = mast::ResolveExpressionType(Scope(), element);
  if (rerr) return {nullptr, rerr};
  // A field x of A used in its inner class B turns from this.x into a selection of x on the outer
  // instance. The recursion climbs one class at a time, and an error from the outer class is
  // returned too, ending the search.
  if (outerTypeOfInnerClass(resolvedElement)) {
    auto outer = desugarFieldAccess(MakeNode<mast::ExpressionSelect>(element, std::string(jast::OuterIdentifier)), name,
                                    range);
    if (outer.Err || outer.Node) return outer;
  }
  const std::string prefix = cls->Name.empty() ? field : cls->Name;
  // The separators differ: a package below p/A is p/A/B, while a type nested in the class is
  // p/A//B.
  for (const auto& d : cls->Declarations.value_or(std::vector<Ref<mast::Declaration>>{})) {
    if (auto package = mast::As<mast::Package>(d)) {
      std::string path = cls->Name.empty() ? field : cls->Name + "/" + field;
      if (package->Path == path) return {identifier(path, range), nullptr};
    } else if (auto nested = mast::As<mast::TypeNamed>(d)) {
      std::string path = cls->Name.empty() ? field : cls->Name + "//" + field;
      if (nested->TypeName() == path) return {identifier(path, range), nullptr};
    }
  }
  // Unqualified class names end here: they were first tried as members of this, and now the scope
  // supplies the type itself.
  if (Scope().Get(field)) return {identifier(field, range), nullptr};
  // The field may be declared in a supertype that was not loaded, so the message names that
  // supertype to point to the likely cause.
  if (std::string unseen = mast::UnseenSupertype(Scope(), cls); !unseen.empty()) {
    return {nullptr, problem(ErrUnknownField, reflect::Any(field + " of " + jast::ReadableSymbolName(cls->Name) +
                                                           ", whose supertype " + jast::ReadableSymbolName(unseen) +
                                                           " the run cannot see"))};
  }
  // A qualified class name in an expression ("java.util.Locale.ROOT") reads as a field
  // of the class it stands in too.
  return {nullptr, problem(ErrUnknownField, reflect::Any(field + " of " + jast::ReadableSymbolName(cls->Name)))};
}

}  // namespace kelvatrix::language::java::symbol
