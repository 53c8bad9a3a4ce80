/*
 * Builds the zero value of a type by recursion. Both public builders fill a context with a
 * resolver and a callback and enter `zeroValue`, which resolves the type and passes both forms on:
 * the given one labels array, enumeration and class composites, the resolved one picks the rule.
 * Array elements, class fields and generic instances come back to `zeroValue` and share the
 * context's depth count. `IsZeroValue` stands apart: it judges by node kind and literal text and
 * builds nothing to compare with.
 */
#include "model/ast/zero_value.h"

#include "model/ast/predefined.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::model::ast {

namespace {

// Nested values of a type that contains itself by value would never end; such a tree
// is broken, so the walk gives up at this depth.
constexpr int kMaxZeroValueDepth = 1000;

using Resolver = std::function<TypeResult(const Ref<Type>&)>;

struct ZeroContext {
  Scope* scope;  // null without type resolution
  Resolver resolver;
  HandleTypeFunction handle;
  // Counts the nested `zeroValue` calls in progress, so sibling fields do not add up.
  int depth = 0;
};

ValueResult zeroValue(ZeroContext& c, const Ref<Type>& from);

Ref<LiteralComposite> Composite(const Ref<Type>& t, List<Ref<Expression>> values) {
  auto l = MakeNode<LiteralComposite>();
  l->Type = t;
  l->Values = std::move(values);
  return l;
}

// An enumeration is written as its smallest enumerator's name.
ValueResult EnumValue(const Ref<Type>& from, const TypeEnum& e) {
  // `begin()` needs at least one enumerator, which the caller checks. RED, BLUE and GREEN give
  // "BLUE", whatever their order in the source.
  auto name = MakeNode<Literal>(TypeString32WithUCS2, e.Enumerators->begin()->first);
  return {Composite(from, std::vector<Ref<Expression>>{name}), nullptr};
}

ValueResult PrimitiveValue(const Ref<Type>& from, const Ref<TypePrimitive>& p) {
  if (p->Kind == "int" || p->Kind == "char") return {MakeNode<Literal>(p, "0"), nullptr};
  if (p->Kind == "bool") return {DefaultConstantFalse(), nullptr};
  if (p->Kind == "float") return {MakeNode<Literal>(p, "0.0"), nullptr};
  if (p->Kind == "string") return {MakeNode<Literal>(p, ""), nullptr};
  return {nullptr, NewInternalError(ErrUnknownTypeKind, from)};
}

ValueResult ArrayValue(ZeroContext& c, const Ref<Type>& from, const TypeArray& a) {
  if (a.Size == 0) return {DefaultNil(), nullptr};
  // Checked before the element is built and the vector allocated. Exactly 1048576 entries still
  // pass; one more is refused.
  if (a.Size > kMaxZeroValueArraySize) return {nullptr, NewInternalError(ErrInvalidArraySize, from)};
  auto [element, err] = zeroValue(c, a.Type);
  if (err) return {nullptr, err};
  // One element node stands for every entry; results are read-only.
  return {Composite(from, std::vector<Ref<Expression>>(a.Size, element)), nullptr};
}

// True for "@Base" and "@@outer", false for "x" and for other names starting with "@@". Such
// fields get a real value even when they are pointers.
bool IsParentPart(const std::string& name) {
  return (name.starts_with("@") && !name.starts_with("@@")) || name == "@@outer";
}

ValueResult ClassValue(ZeroContext& c, const Ref<Type>& from, const TypeStruct& s) {
  Scope empty = Scope::NewScope();
  auto fields = s.Fields(c.scope != nullptr ? *c.scope : empty);
  // A class without fields has no value list at all, which differs from an empty list.
  if (!fields || fields->empty()) return {Composite(from, std::nullopt), nullptr};
  std::vector<Ref<Expression>> values;
  values.reserve(fields->size());
  for (const auto& f : *fields) {
    if (!f) continue;
    ValueResult v;
    if (IsParentPart(f->Name)) {
      auto [t, err] = c.resolver(f->Type);
      if (err) return {nullptr, err};
      // A pointer to a parent part becomes the address of the pointee's zero value, where an
      // ordinary pointer field would be nil. The walk therefore follows parent pointers, and a
      // cycle of them ends only at the depth limit.
      if (auto p = As<TypePointer>(t)) {
        auto [pointee, errPointee] = zeroValue(c, p->Type);
        if (errPointee) return {nullptr, errPointee};
        v = {MakeNode<ExpressionUnary>("&", pointee), nullptr};
      } else {
        v = zeroValue(c, t);
      }
    } else {
      v = zeroValue(c, f->Type);
    }
    if (v.second) return {nullptr, v.second};
    values.push_back(MakeNode<ExpressionFieldValue>(f->Name, v.first));
  }
  return {Composite(from, std::move(values)), nullptr};
}

// With a scope, the instance is resolved and its inner type is evaluated between `ScopeVisit` and
// `ScopeExit`, so nested types resolve in the scope as the visit left it. Without one, the inner
// type is evaluated directly.
ValueResult InstanceValue(ZeroContext& c, const Ref<TypeGenericInstance>& from) {
  Ref<TypeGenericInstance> instance = from;
  auto body = [&]() -> ValueResult {
    auto [v, err] = zeroValue(c, instance->Type);
    if (err) return {nullptr, err};
    if (auto l = As<LiteralComposite>(v)) {
      // The composite was labelled with the inner type; relabelling keeps the generic instance as
      // the type of the value.
      l->Type = instance;
      return {l, nullptr};
    }
    if (v && IsA<Nil>(*v)) return {v, nullptr};
    return {nullptr, NewInternalError(ErrUnknownTypeKind, v)};
  };
  if (c.scope == nullptr) return body();
  auto [resolved, err] = Resolve(*c.scope, from);
  if (err) return {nullptr, err};
  instance = As<TypeGenericInstance>(resolved);
  if (!instance) return {nullptr, NewInternalError(ErrNotATypeGenericInstance, resolved)};
  Scope& scope = *c.scope;
  int64_t atEntry = scope.CurrentScopeLevel();
  if (Error e = instance->ScopeVisit(scope)) return {nullptr, e};
  ValueResult out;
  try {
    out = body();
  } catch (...) {
    // A throw skips `ScopeExit`, so the levels opened by the visit are dropped here before the
    // exception travels on.
    scope.PopToScopeLevel(atEntry);
    throw;
  }
  instance->ScopeExit(scope);
  if (scope.CurrentScopeLevel() > atEntry) scope.PopToScopeLevel(atEntry);
  return out;
}

ValueResult zeroValueOfResolved(ZeroContext& c, const Ref<Type>& from, const Ref<Type>& t) {
  if (!t) return {nullptr, NewInternalError(ErrUnknownTypeKind, from)};
  if (IsA<Function>(*t) || IsA<TypeMap>(*t) || IsA<TypePointer>(*t)) return {DefaultNil(), nullptr};
  if (auto a = As<TypeArray>(t)) return ArrayValue(c, from, *a);
  if (auto e = As<TypeEnum>(t)) {
    // Guards the access to the first enumerator in `EnumValue`.
    if (!e->Enumerators || e->Enumerators->empty()) return {nullptr, NewInternalError(ErrMissingValue, e)};
    return EnumValue(from, *e);
  }
  if (auto g = As<TypeGenericInstance>(t)) return InstanceValue(c, g);
  if (auto p = As<TypePrimitive>(t)) return PrimitiveValue(from, p);
  if (IsA<TypeReference>(*t) || IsA<TypeUnsupported>(*t)) {
    if (!c.handle) return {nullptr, NewInternalError(ErrUnknownTypeKind, from)};
    auto h = c.handle(c.scope, t);
    return {h.value, h.err};
  }
  if (auto s = As<TypeStruct>(t)) {
    // Must come before the class rule, which would otherwise build a composite for an interface.
    if (s->IsInterface()) return {DefaultNil(), nullptr};
    return ClassValue(c, from, *s);
  }
  if (auto v = As<TypeVariadicParameter>(t)) return zeroValue(c, v->Type);
  if (auto w = As<TypeWildcard>(t)) return zeroValue(c, w->DescendantOf);
  return {nullptr, NewInternalError(ErrUnknownTypeKind, from)};
}

ValueResult zeroValue(ZeroContext& c, const Ref<Type>& from) {
  // Tested before resolving, so a type that contains itself ends in an error instead of exhausting
  // the stack.
  if (c.depth >= kMaxZeroValueDepth) return {nullptr, NewInternalError(ErrUnsupportedCyclicTypeDependency, from)};
  auto [t, err] = c.resolver(from);
  if (err) return {nullptr, err};
  ++c.depth;
  auto out = zeroValueOfResolved(c, from, t);
  --c.depth;
  return out;
}

HandledType BuiltInHandle(Scope*, const Ref<Type>& t) {
  if (t && IsA<TypeUnsupported>(*t)) return {MakeNode<Unsupported>(), nullptr, nullptr};
  return {nullptr, nullptr, NewProblemWithErrorSeverity(ErrUnknownType, t)};
}

}  // namespace

ValueResult ZeroValue(Scope& scope, const Ref<Type>& from) {
  ZeroContext c{&scope, [&scope](const Ref<Type>& t) { return ResolveReferencesAndAliases(scope, t); },
                BuiltInHandle};
  return zeroValue(c, from);
}

ValueResult ZeroValueWithoutTypeResolution(const Ref<Type>& from, const HandleTypeFunction& handle) {
  // The resolver hands each type back unchanged, so an alias matches no rule and ends in the
  // unknown-kind error, while a reference reaches `handle`.
  ZeroContext c{nullptr, [](const Ref<Type>& t) -> TypeResult { return {t, nullptr}; }, handle};
  return zeroValue(c, from);
}

// For the nil-valued kinds another expression is simply not zero. For primitives a value that is
// no literal of the same kind is an error.
std::pair<bool, Error> IsZeroValue(Scope&, const Ref<Type>& t, const Ref<Expression>& value) {
  if (!t) return {false, NewInternalError(ErrUnknownTypeKind, t)};
  if (IsA<TypeArray>(*t) || IsA<TypeEnum>(*t) || IsA<TypePointer>(*t) || IsA<TypeReference>(*t)) {
    return {value && IsA<Nil>(*value), nullptr};
  }
  auto p = As<TypePrimitive>(t);
  if (!p) return {false, NewInternalError(ErrUnknownTypeKind, t)};
  auto l = As<Literal>(value);
  // Only the kinds are compared, and an untyped literal is accepted: a 64-bit "0" is zero for a
  // 32-bit integer, but a "false" literal is malformed data there.
  if (!l || (l->Type && l->Type->Kind != p->Kind)) return {false, NewInternalError(ErrMalformedData, value)};
  if (p->Kind == "int" || p->Kind == "char") return {l->Value == "0", nullptr};
  if (p->Kind == "bool") return {l->Value == "false", nullptr};
  // The text must match exactly, so a float literal written "0" is not recognised as zero.
  if (p->Kind == "float") return {l->Value == "0.0", nullptr};
  if (p->Kind == "string") return {l->Value.empty(), nullptr};
  return {false, NewInternalError(ErrUnknownTypeKind, t)};
}

}  // namespace kelvatrix::model::ast
