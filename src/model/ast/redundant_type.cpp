// Adding and removing the type information that a value of test data repeats from its
// context: the literal's primitive, the composite's own type, the mocked methods'
// parameter and result types.

#include <functional>
#include <map>
#include <string>

#include "model/ast/member_cache.h"
#include "model/ast/nodes.h"
#include "model/ast/type_parameter_names.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::model::ast {

namespace {

bool Equal(const Ref<Type>& a, const Ref<Type>& b) { return CompareNodes(a.raw(), b.raw()) == 0; }

// A variadic parameter as context stands for its element type.
Ref<Type> ElementOfVariadic(const Ref<Type>& t) {
  if (auto v = As<TypeVariadicParameter>(t)) {
    if (auto a = As<TypeArray>(v->Type)) return a->Type;
  }
  return t;
}

Error AddTo(Scope& scope, const Ref<Node>& value, const Ref<Type>& t) {
  if (!value) return NewInternalError(ErrUnknownNode, value);
  return value->AddRedundantType(scope, t);
}
Error RemoveFrom(Scope& scope, const Ref<Node>& value, const Ref<Type>& t) {
  if (!value) return NewInternalError(ErrUnknownNode, value);
  return value->RemoveRedundantType(scope, t);
}

// The literal's primitive behind a context type (a pointer or a union's element are
// looked through once).
Error LiteralContext(const Scope& scope, Literal& literal, const Ref<Type>& t) {
  auto [r, err] = resolve(scope, t, kAliasesAndVariadic);
  if (err) return err;
  if (auto p = As<TypePrimitive>(r)) {
    literal.Type = p;
    return nullptr;
  }
  if (r && IsA<TypeEnum>(*r)) {
    // An enumeration's value is written as the enumerator's name.
    literal.Type = TypeString32WithUCS2;
    return nullptr;
  }
  if (auto ptr = As<TypePointer>(r)) {
    auto [e, eerr] = resolve(scope, ptr->Type, kAliasesAndVariadic);
    if (eerr) return NewProblemWithErrorSeverity(ErrUnknownType, ptr);
    auto p = As<TypePrimitive>(e);
    if (!p) return NewInternalError(ErrUnknownTypeKind, ptr);
    literal.Type = p;
    return nullptr;
  }
  if (auto u = As<TypeUnion>(r)) {
    if (u->Fields) {
      for (const auto& f : *u->Fields) {
        if (!f || f->Name != u->Element) continue;
        auto [e, eerr] = resolve(scope, f->Type, kAliasesAndVariadic);
        if (eerr) return eerr;
        auto p = As<TypePrimitive>(e);
        if (!p) return NewInternalError(ErrUnknownTypeKind, u);
        literal.Type = p;
        return nullptr;
      }
    }
    return NewProblemWithErrorSeverity(ErrUnknownType, u);
  }
  return NewInternalError(ErrUnknownTypeKind, r);
}

using ValueOp = std::function<Error(Scope&, const Ref<Node>&, const Ref<Type>&)>;

// Hands each value of a composite the context type its place implies. `r` is the
// composite's resolved type: an array, an enumeration, a map or a class.
Error ValuesWithContext(Scope& scope, LiteralComposite& c, const Ref<Type>& r, const ValueOp& op, bool* handled) {
  *handled = true;
  const auto& values = c.Values;
  auto each = [&](const std::function<Error(const Ref<Expression>&)>& f) -> Error {
    if (!values) return nullptr;
    for (const auto& v : *values) {
      if (Error err = f(v)) return err;
    }
    return nullptr;
  };
  if (auto a = As<TypeArray>(r)) {
    return each([&](const Ref<Expression>& v) { return op(scope, v, a->Type); });
  }
  if (r && IsA<TypeEnum>(*r)) {
    return each([&](const Ref<Expression>& v) { return op(scope, v, TypeString32WithUCS2); });
  }
  if (auto m = As<TypeMap>(r)) {
    return each([&](const Ref<Expression>& v) -> Error {
      auto kv = As<ExpressionKeyValue>(v);
      if (!kv) return NewInternalError(ErrUnknownNode, v);
      if (Error err = op(scope, kv->Key, m->KeyType)) return err;
      return op(scope, kv->Value, m->ValueType);
    });
  }
  if (auto s = As<TypeStruct>(r); s && !s->Modifier.Has(ModifierInterface)) {
    return each([&](const Ref<Expression>& v) -> Error {
      auto fv = As<ExpressionFieldValue>(v);
      if (!fv) return NewInternalError(ErrUnknownNode, v);
      auto field = s->Field(scope, fv->Field);
      if (!field) return NewInternalError(ErrUnknownField, v);
      return op(scope, fv->Value, field->Type);
    });
  }
  *handled = false;
  return nullptr;
}

// Runs `body` with the instance's type parameters bound; the levels close on every
// way out and the level count comes back to its value at entry.
Error WithInstance(Scope& scope, const Ref<TypeGenericInstance>& g, const std::function<Error()>& body) {
  int64_t atEntry = scope.CurrentScopeLevel();
  auto restore = [&] {
    if (scope.CurrentScopeLevel() > atEntry) scope.PopToScopeLevel(atEntry);
  };
  if (Error err = g->ScopeVisit(scope)) {
    restore();
    return err;
  }
  try {
    Error err = body();
    g->ScopeExit(scope);
    restore();
    return err;
  } catch (...) {
    g->ScopeExit(scope);
    restore();
    throw;
  }
}

// A type that leads back to itself through pointers would recurse without end.
constexpr int kMaxCompositeNesting = kMaxResolveChain;

Error AddComposite(Scope& scope, LiteralComposite& c, const Ref<Type>& context, int depth) {
  if (depth > kMaxCompositeNesting) return NewInternalError(ErrUnsupportedCyclicTypeDependency, c.Type);
  if (!c.Type) c.Type = ElementOfVariadic(context);
  auto [r, err] = resolve(scope, c.Type, kAliasesAndVariadic);
  if (err) return err;
  if (auto s = As<TypeStruct>(r); s && s->Modifier.Has(ModifierInterface)) return nullptr;
  // An instance's and a pointer's values are typed through the base or pointed-to
  // type; the composite keeps its own type.
  auto through = [&](const Ref<Type>& inner) -> Error {
    Ref<Type> saved = c.Type;
    c.Type = inner;
    Error e = AddComposite(scope, c, inner, depth + 1);
    c.Type = saved;
    return e;
  };
  if (auto g = As<TypeGenericInstance>(r)) return WithInstance(scope, g, [&] { return through(g->Type); });
  if (auto p = As<TypePointer>(r)) return through(p->Type);
  bool handled = false;
  Error verr = ValuesWithContext(scope, c, r, AddTo, &handled);
  if (!handled) return NewInternalError(ErrUnknownTypeKind, r);
  return verr;
}

Error RemoveComposite(Scope& scope, LiteralComposite& c, const Ref<Type>& context, int depth) {
  if (depth > kMaxCompositeNesting) return NewInternalError(ErrUnsupportedCyclicTypeDependency, c.Type);
  if (!c.Type) return nullptr;
  auto [rt, terr] = ResolveWithReferencesAndAliases(scope, ElementOfVariadic(context));
  if (terr) return terr;
  auto [rc, cerr] = ResolveWithReferencesAndAliases(scope, c.Type);
  if (cerr) return cerr;
  if (auto s = As<TypeStruct>(rc); s && s->Modifier.Has(ModifierInterface)) return nullptr;
  if (auto g = As<TypeGenericInstance>(rc)) {
    Error err = WithInstance(scope, g, [&, &rc = rc]() -> Error {
      c.Type = g->Type;
      if (Error e = RemoveComposite(scope, c, g->Type, depth + 1)) return e;
      c.Type = rc;
      return nullptr;
    });
    if (err) return err;
  } else {
    bool handled = false;
    Error verr = ValuesWithContext(scope, c, rc, RemoveFrom, &handled);
    if (!handled) return NewInternalError(ErrUnknownTypeKind, rc);
    if (verr) return verr;
  }
  if (Equal(rt, rc)) c.Type = nullptr;
  return nullptr;
}

// The mocked interface's methods by name, with those of the interfaces it extends
// (also through an instance of a generic one: List<E> extends Iterable<E>); the
// interface's own come first and hide inherited ones.
Error MockValues(Scope& scope, Mock& m, const ValueOp& op) {
  auto [r, err] = resolve(scope, m.Type, kAliasesAndVariadic);
  if (err) return err;
  auto s = As<TypeStruct>(r);
  if (!s || !s->Modifier.Has(ModifierInterface)) return NewInternalError(ErrNotAnInterface, r);
  OwnTypeParametersLevel parameters(scope, *s);
  // A call through an unseen supertype never reaches a mock (it is unsupported), so
  // the methods the run can see name every call.
  auto [methods, merr] = MethodsWithSeenInheritedOf(scope, s);
  if (merr) return merr;
  std::map<std::string, Ref<Function>> declarations;
  for (const auto& f : methods) {
    if (f) declarations.emplace(f->Name, f);
  }
  if (!m.Calls) return nullptr;
  for (const auto& entry : *m.Calls) {
    if (!entry) return NewInternalError(ErrUnknownNode, entry);
    auto it = declarations.find(entry->MethodName);
    if (it == declarations.end()) return NewInternalError(ErrUnknownFunction, entry->MethodName);
    const auto& fn = it->second;
    auto pass = [&](const List<Ref<Expression>>& values, const List<Ref<Variable>>& declared) -> Error {
      if (!values) return nullptr;
      for (std::size_t i = 0; i < values->size(); ++i) {
        // More values than declared places: nothing gives them a context.
        if (!declared || i >= declared->size() || !(*declared)[i]) break;
        if (Error e = op(scope, (*values)[i], (*declared)[i]->Type)) return e;
      }
      return nullptr;
    };
    if (Error e = pass(entry->Arguments, fn->Parameters)) return e;
    if (Error e = pass(entry->ReturnArguments, fn->Returns)) return e;
  }
  return nullptr;
}

}  // namespace

Error Node::AddRedundantType(Scope& scope, const Ref<Type>& t) {
  return NewInternalError(ErrUnsupportedNode, Ref<Node>::FromNode(this));
}

Error Node::RemoveRedundantType(Scope& scope, const Ref<Type>& t) {
  return NewInternalError(ErrUnsupportedNode, Ref<Node>::FromNode(this));
}

Error Identifier::AddRedundantType(Scope& scope, const Ref<ast::Type>& t) { return nullptr; }
Error Identifier::RemoveRedundantType(Scope& scope, const Ref<ast::Type>& t) { return nullptr; }
Error Nil::AddRedundantType(Scope& scope, const Ref<ast::Type>& t) { return nullptr; }
Error Nil::RemoveRedundantType(Scope& scope, const Ref<ast::Type>& t) { return nullptr; }
Error Unsupported::AddRedundantType(Scope& scope, const Ref<ast::Type>& t) { return nullptr; }
Error Unsupported::RemoveRedundantType(Scope& scope, const Ref<ast::Type>& t) { return nullptr; }

Error Literal::AddRedundantType(Scope& scope, const Ref<ast::Type>& t) {
  if (Type) return nullptr;
  return LiteralContext(scope, *this, t);
}

Error Literal::RemoveRedundantType(Scope& scope, const Ref<ast::Type>& t) {
  if (!Type) return nullptr;
  auto [rt, err] = resolve(scope, t, kAliasesAndVariadic);
  if (err) return err;
  auto [rl, lerr] = resolve(scope, Type, kAliasesAndVariadic);
  if (lerr) return lerr;
  // Booleans keep their type: true and false are read back without a context.
  if (Equal(rt, rl) && Type->Kind != "bool") Type = nullptr;
  return nullptr;
}

Error LiteralComposite::AddRedundantType(Scope& scope, const Ref<ast::Type>& t) {
  return AddComposite(scope, *this, t, 0);
}

Error LiteralComposite::RemoveRedundantType(Scope& scope, const Ref<ast::Type>& t) {
  return RemoveComposite(scope, *this, t, 0);
}

Error Mock::AddRedundantType(Scope& scope, const Ref<ast::Type>& t) { return MockValues(scope, *this, AddTo); }
Error Mock::RemoveRedundantType(Scope& scope, const Ref<ast::Type>& t) { return MockValues(scope, *this, RemoveFrom); }

}  // namespace kelvatrix::model::ast
