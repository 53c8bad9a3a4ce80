/*
 * Decides how two types relate (assignable, compatible, exactly the same) and settles the types of
 * unsized literals. The relation checks mostly resolve their types through the scope, with options
 * that say which wrappers to see through, and then compare the resolved nodes; false without an
 * error is a plain no, while an error means that the question could not be answered. Assignability
 * tries equality, then inheritance, then implementation. For literals, `InferZeroSizeType` picks
 * the sized type of a pair, and `SetValueTypes` leads through `SetLiteralTypes` to
 * `CastLiteralToType`, which changes the literal nodes in place.
 */
#include "model/ast/type_relations.h"

#include <algorithm>
#include <vector>

#include "fmt/sprintf.h"
#include "mathutil/characters.h"
#include "mathutil/integers.h"
#include "model/ast/expression_type_memo.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

namespace {

bool Equal(const Ref<Type>& a, const Ref<Type>& b) { return CompareNodes(a.raw(), b.raw()) == 0; }

// `t` through aliases, pointers and variadic parameters, a generic instance through
// its base type resolved the same way.
std::pair<Ref<TypeStruct>, Error> ClassBehind(const Scope& scope, const Ref<Type>& t) {
  auto [r, err] = resolve(scope, t, kAliasesPointersAndVariadic);
  if (err) return {nullptr, err};
  if (auto g = As<TypeGenericInstance>(r)) {
    auto [b, berr] = resolve(scope, g->Type, kAliasesPointersAndVariadic);
    if (berr) return {nullptr, berr};
    r = b;
  }
  // A type that is no class gives a null class without an error, so callers must test the class as
  // well as the error.
  return {As<TypeStruct>(r), nullptr};
}

bool IsInterfaceClass(const Ref<Type>& t) {
  auto s = As<TypeStruct>(t);
  return s && s->Modifier.Has(ModifierInterface);
}

}  // namespace

BoolResult IsAssignable(const Scope& scope, const Ref<Type>& valueType, const Ref<Type>& variableType) {
  // Equality comes first because types that are no classes, such as two equal primitives, would
  // get a no from the class checks below.
  if (Equal(variableType, valueType)) return {true, nullptr};
  return InheritsOrImplements(scope, valueType, variableType);
}

BoolResult InheritsOrImplements(const Scope& scope, const Ref<Type>& t, const Ref<Type>& super) {
  auto [inherits, err] = Inherits(scope, t, super);
  if (err) return {false, err};
  if (inherits) return {true, nullptr};
  return Implements(scope, t, super);
}

BoolResult Inherits(const Scope& scope, const Ref<Type>& t, const Ref<Type>& super) {
  auto [cls, err] = ClassBehind(scope, t);
  if (err) return {false, err};
  if (!cls) return {false, nullptr};
  auto [superClass, serr] = ResolveStruct(scope, super);
  if (serr) {
    // A super type that is not supported as a class is a plain no, so callers may ask about any
    // type; other errors are passed on.
    if (ContainsError(serr, ErrUnsupportedType)) return {false, nullptr};
    return {false, serr};
  }
  return cls->InheritsFrom(scope, superClass);
}

BoolResult Implements(const Scope& scope, const Ref<Type>& t, const Ref<Type>& super) {
  // An instance of a generic interface is implemented as its class is, as Inherits
  // takes a generic class.
  auto [s, err] = ClassBehind(scope, super);
  if (err) return {false, err};
  // The super type is judged first, so when it is no interface `t` is never resolved and can't
  // cause an error here.
  if (!IsInterfaceClass(s)) return {false, nullptr};
  auto [cls, cerr] = ClassBehind(scope, t);
  if (cerr) return {false, cerr};
  if (!cls) return {false, nullptr};
  auto superClass = As<TypeStruct>(s);
  // An interface takes up another interface by inheriting from it, while a class has to implement
  // it explicitly.
  if (cls->Modifier.Has(ModifierInterface)) return cls->InheritsFrom(scope, superClass);
  return cls->ImplementsExplicitly(scope, superClass);
}

BoolResult IsInterface(const Scope& scope, const Ref<Type>& typ) {
  auto [r, err] = resolve(scope, typ, kAliasesAndVariadic);
  if (err) return {false, err};
  if (!r || !r->IsFamily(Family::TypeNamed)) return {false, nullptr};
  auto found = ResolveGenericInstanceAndTypeNamed(scope, r);
  if (found.err) return {false, found.err};
  // The pointee behind one pointer may still be a reference.
  auto [named, nerr] = resolve(scope, found.named, resolveOptionNone);
  if (nerr) return {false, nerr};
  return {IsInterfaceClass(named), nullptr};
}

BoolResult IsArray(const Scope& scope, const Ref<Type>& typ) {
  // Pointers are not among the options, so a pointer to an array does not count as an array.
  auto [r, err] = resolve(scope, typ, kAliasesAndVariadic);
  if (err) return {false, err};
  return {r && IsA<TypeArray>(*r), nullptr};
}

// Peels arrays, generic instances and pointers until a node with a name is left: a pointer to an
// array of references to `p/E` gives `p/E`. A primitive, or a wrapper without a child, ends in the
// error.
std::pair<std::string, Error> UnderlyingBaseType(const Ref<Type>& typ) {
  Ref<Type> t = typ;
  // Each step goes one child down, so the loop ends with the tree.
  while (t) {
    switch (t->KindOf()) {
      case NodeKind::TypeArray: t = As<TypeArray>(t)->Type; continue;
      case NodeKind::TypeGenericInstance: t = As<TypeGenericInstance>(t)->Type; continue;
      case NodeKind::TypePointer: t = As<TypePointer>(t)->Type; continue;
      case NodeKind::TypeReference: return {As<TypeReference>(t)->Name, nullptr};
      case NodeKind::TypeUnsupported: return {As<TypeUnsupported>(t)->Name, nullptr};
      default: break;
    }
    // The break in the switch leaves only the switch; this one leaves the loop, so that a kind
    // without an answer reaches the error below.
    break;
  }
  return {"", NewInternalError(ErrUnknownTypeKind, t)};
}

BoolResult IsCompatibleType(const Scope& scope, const Ref<Type>& target, const Ref<Type>& source) {
  // This test stands before the comparison, so a missing target is compatible with nothing, not
  // even a missing source.
  if (!target) return {false, nullptr};
  if (Equal(target, source)) return {true, nullptr};
  switch (target->KindOf()) {
    case NodeKind::TypePointer: {
      // Pointers are matched level by level: a pointer target never accepts the bare pointee.
      auto s = As<TypePointer>(source);
      if (!s) return {false, nullptr};
      return IsCompatibleType(scope, As<TypePointer>(target)->Type, s->Type);
    }
    case NodeKind::TypeGenericInstance:
      // With a wildcard as source the roles turn round, and the bound of the wildcard judges the
      // target.
      if (auto w = As<TypeWildcard>(source)) return w->IsCompatibleType(scope, target);
      return As<TypeGenericInstance>(target)->IsCompatibleType(scope, source);
    case NodeKind::TypeWildcard: return As<TypeWildcard>(target)->IsCompatibleType(scope, source);
    case NodeKind::TypeReference: {
      auto [t, err] = resolve(scope, target, resolveOptionNone);
      if (err) return {false, err};
      // The source is resolved only in this case. A class given directly as target is compared
      // with the source as it stands, so a reference to that same class is not recognised there.
      auto [s, serr] = resolve(scope, source, resolveOptionNone);
      if (serr) return {false, serr};
      // Resolution never gives a reference back, so this recursion ends.
      if (t && IsA<TypeReference>(*t)) return {false, nullptr};
      return IsCompatibleType(scope, t, s);
    }
    // A class target ends here unless it equals the source, so a subclass is not compatible by
    // this check; `Inherits` answers that question.
    default: return {false, nullptr};
  }
}

BoolResult TypeWildcard::IsCompatibleType(const Scope& scope, const Ref<ast::Type>& t2) const {
  // The wildcard itself and its exact bound are accepted before anything is resolved.
  if (CompareNodes(this, t2.raw()) == 0 || CompareNodes(DescendantOf.raw(), t2.raw()) == 0) return {true, nullptr};
  auto [bound, err] = resolve(scope, DescendantOf, kPointersAndVariadic);
  if (err) return {false, err};
  if (auto g = As<TypeGenericInstance>(bound)) {
    // Only an error of the instance's check rejects the type; its answer is not used.
    auto [ok, gerr] = g->IsCompatibleType(scope, t2);
    (void)ok;
    if (gerr) return {false, gerr};
    return {true, nullptr};
  }
  // The parameter's own bound becomes the target; a parameter without one gives a null target,
  // which is a no.
  if (auto p = As<TypeGenericParameter>(bound)) return ast::IsCompatibleType(scope, p->Extends, t2);
  if (auto c = As<TypeStruct>(bound)) {
    // Pointers are seen through here, so a pointer to a class is checked against the bound as the
    // class itself.
    auto [r, rerr] = resolve(scope, t2, kAliasesPointersAndVariadic);
    if (rerr) return {false, rerr};
    if (!r || IsA<TypeWildcard>(*r)) return {false, nullptr};
    if (auto d = As<TypeStruct>(r)) {
      if (Equal(c, d)) return {true, nullptr};
      return d->InheritsFrom(scope, c);
    }
    if (auto p = As<TypeGenericParameter>(r)) {
      // An unbounded parameter is accepted for any class bound. A bounded one is judged by its
      // bound, which must equal the class or inherit from it: with `T extends Integer` and the
      // bound `Number`, `Integer` is checked against `Number`.
      if (!p->Extends) return {true, nullptr};
      auto [b, berr] = resolve(scope, p->Extends, kAliasesPointersAndVariadic);
      if (berr) return {false, berr};
      if (Equal(c, b)) return {true, nullptr};
      return Inherits(scope, b, c);
    }
    return {false, nullptr};
  }
  return {false, NewInternalError(ErrUnsupportedType, bound)};
}

// The source comes before the target here, the reverse of `IsCompatibleType`. The kind of the
// resolved target chooses the rule, and a kind without a rule is an error, not a no: two equal
// primitives also end in `ErrUnsupportedType`, with both types as data.
BoolResult IsExactType(const Scope& scope, const Ref<Type>& source, const Ref<Type>& target) {
  auto [s, serr] = resolve(scope, source, resolveOptionNone);
  if (serr) return {false, serr};
  auto [t, terr] = resolve(scope, target, resolveOptionNone);
  if (terr) return {false, terr};
  // Structured bindings can't be captured by a plain `[&]` in C++17, so both are bound again by
  // name.
  auto unsupported = [&, &s = s, &t = t] {
    return BoolResult{false, NewInternalError(ErrUnsupportedType, std::vector<reflect::Any>{s, t})};
  };
  if (!t) return unsupported();
  switch (t->KindOf()) {
    case NodeKind::TypeAlias: {
      auto a = As<TypeAlias>(s);
      return {a && a->Name == As<TypeAlias>(t)->Name, nullptr};
    }
    case NodeKind::TypeGenericInstance: {
      auto si = As<TypeGenericInstance>(s);
      if (!si) return {false, nullptr};
      auto ti = As<TypeGenericInstance>(t);
      auto [base, berr] = IsExactType(scope, si->Type, ti->Type);
      // One return serves both cases: the error is null when the base types merely differ.
      if (berr || !base) return {false, berr};
      // An absent argument list counts as an empty one, so the two forms match each other.
      std::size_t ns = si->TypeArguments ? si->TypeArguments->size() : 0;
      std::size_t nt = ti->TypeArguments ? ti->TypeArguments->size() : 0;
      if (ns != nt) return {false, nullptr};
      for (std::size_t i = 0; i < ns; ++i) {
        auto [same, aerr] = IsExactType(scope, (*si->TypeArguments)[i], (*ti->TypeArguments)[i]);
        if (aerr || !same) return {false, aerr};
      }
      return {true, nullptr};
    }
    case NodeKind::TypePointer: {
      // A missing source matches a pointer target whatever it points to, as a nil value would.
      if (!s) return {true, nullptr};
      auto sp = As<TypePointer>(s);
      if (!sp) return {false, nullptr};
      return IsExactType(scope, sp->Type, As<TypePointer>(t)->Type);
    }
    case NodeKind::TypeStruct: {
      auto ss = As<TypeStruct>(s);
      return {ss && ss->Name == As<TypeStruct>(t)->Name, nullptr};
    }
    case NodeKind::TypeWildcard: {
      // Two wildcards are one type argument when they bound alike (`? extends Number`).
      auto sw = As<TypeWildcard>(s);
      auto tw = As<TypeWildcard>(t);
      // The negations compare only whether a bound is present, so `? extends A` and `? super A`
      // differ before their bounds are looked at. Two wildcards without bounds pass this line and
      // are the same.
      if (!sw || !sw->AncestorOf != !tw->AncestorOf || !sw->DescendantOf != !tw->DescendantOf) return {false, nullptr};
      if (sw->AncestorOf) return IsExactType(scope, sw->AncestorOf, tw->AncestorOf);
      if (sw->DescendantOf) return IsExactType(scope, sw->DescendantOf, tw->DescendantOf);
      return {true, nullptr};
    }
    default: return unsupported();
  }
}

// Fills the wildcards of the target from the source's arguments by position: `List<? extends
// Number>` with `List<Integer>` gives `List<Integer>`. The base types are not compared, so callers
// must know that the arguments correspond.
TypeResult TypeWithReplacedWildcardMatches(const Scope& scope, const Ref<Type>& target, const Ref<Type>& source) {
  if (Equal(target, source)) return {target, nullptr};
  // Only the target's pointer is taken off; the source keeps its own until it is resolved below,
  // so pointer depths need not agree.
  if (auto p = As<TypePointer>(target)) {
    auto [inner, err] = TypeWithReplacedWildcardMatches(scope, p->Type, source);
    if (err) return {nullptr, err};
    return {MakeNode<TypePointer>(inner), nullptr};
  }
  auto g = As<TypeGenericInstance>(target);
  if (!g) return {target, nullptr};
  auto [r, err] = resolve(scope, source, kAliasesPointersAndVariadic);
  if (err) return {nullptr, err};
  auto s = As<TypeGenericInstance>(r);
  if (!s) return {target, nullptr};
  // A new instance is built because the target's nodes may be shared and must keep their
  // wildcards.
  auto out = MakeNode<TypeGenericInstance>();
  out->Type = g->Type;
  out->IsRaw = g->IsRaw;
  if (g->TypeArguments) {
    // The list is created even when there is nothing to add, which keeps an empty list distinct
    // from an absent one.
    out->TypeArguments.emplace();
    const std::size_t available = s->TypeArguments ? s->TypeArguments->size() : 0;
    for (std::size_t i = 0; i < g->TypeArguments->size(); ++i) {
      const Ref<Type>& a = (*g->TypeArguments)[i];
      // A source with fewer arguments fixes nothing at the missing places.
      Ref<Type> fixed = i < available ? (*s->TypeArguments)[i] : nullptr;
      if (auto w = As<TypeWildcard>(a)) {
        Ref<Type> chosen = a;
        if (fixed) {
          auto [ok, werr] = w->IsCompatibleType(scope, fixed);
          if (werr) return {nullptr, werr};
          // A source argument outside the wildcard's bound is no error; the wildcard just stays.
          if (ok) chosen = fixed;
        }
        out->TypeArguments->push_back(chosen);
        continue;
      }
      if (!fixed) {
        out->TypeArguments->push_back(a);
        continue;
      }
      // Arguments that are no wildcards may hold some deeper down, as in `List<Set<?>>`, so they
      // go through the same replacement.
      auto [replaced, rerr] = TypeWithReplacedWildcardMatches(scope, a, fixed);
      if (rerr) return {nullptr, rerr};
      out->TypeArguments->push_back(replaced);
    }
  }
  return {out, nullptr};
}

BoolResult IsNilable(const Scope& scope, const Ref<Type>& t) {
  Ref<Type> cur = t;
  // References and variadic parameters are followed; a chain that does not end is a
  // cycle in a broken tree.
  for (int steps = 0; steps < kMaxResolveChain; ++steps) {
    if (!cur) return {true, nullptr};
    switch (cur->KindOf()) {
      case NodeKind::Function:
      case NodeKind::TypeGenericParameter:
      case NodeKind::TypeMap:
      case NodeKind::TypePointer:
      case NodeKind::TypeGenericInstance: return {true, nullptr};
      // Size 0 marks an array without a fixed length, which can be nil; an array of size 4 can't.
      case NodeKind::TypeArray: return {As<TypeArray>(cur)->Size == 0, nullptr};
      case NodeKind::TypeStruct: return {IsInterfaceClass(cur), nullptr};
      case NodeKind::TypeReference: {
        auto [found, err] = scope.GetType(As<TypeReference>(cur)->Name);
        if (err) return {false, NewCompoundError(ErrUnresolvedType, cur, err)};
        cur = found;
        continue;
      }
      case NodeKind::TypeVariadicParameter:
        cur = As<TypeVariadicParameter>(cur)->Type;
        // Without this test a variadic parameter with no type would reach the top of the loop as
        // null and count as nilable.
        if (!cur) return {false, nullptr};
        continue;
      default: return {false, nullptr};
    }
  }
  return {false, NewInternalError(ErrUnsupportedCyclicTypeDependency, t)};
}

BoolResult HasZeroPrimitive(Scope& scope, const Ref<Type>& t) {
  if (!t) return {false, nullptr};
  bool found = false;
  Error err = t->Walk(&scope, false, [&](Scope*, Node& n) -> WalkAnswer {
    // A false answer only keeps the walk from going deeper, so nodes still visited after a hit are
    // left at once.
    if (found) return {false, nullptr};
    if (auto p = As<TypePrimitive>(n)) {
      if (p->Size == 0 && (p->Kind == "int" || p->Kind == "char" || p->Kind == "float")) found = true;
    }
    return {true, nullptr};
  });
  if (err) return {false, err};
  return {found, nullptr};
}

// Has three outcomes: a type to give to the unsized side, an empty result when nothing has to
// change, or an error when the two can't go together.
InferredType InferZeroSizeType(Scope& scope, Node& n, const Ref<Type>& x, const Ref<Type>& y) {
  (void)n;
  auto [rx, xerr] = resolveNested(scope, x, kAliasesAndVariadic);
  if (xerr) return {nullptr, xerr};
  auto [ry, yerr] = resolveNested(scope, y, kAliasesAndVariadic);
  if (yerr) return {nullptr, yerr};
  // Two missing types also leave here, so at most one side is null further down.
  if (rx == ry || (rx && Equal(rx, ry))) return {};
  if ((rx && IsA<TypeUnsupported>(*rx)) || (ry && IsA<TypeUnsupported>(*ry))) return {};
  auto failure = [&](const Error& e) {
    return InferredType{nullptr, NewInternalError(e, fmt::Sprintf("%s vs %s", NodeText(x.raw()), NodeText(y.raw())))};
  };
  auto px = As<TypePrimitive>(rx);
  auto py = As<TypePrimitive>(ry);
  if (px && py) {
    auto sized = [](const TypePrimitive& p) { return p.Kind == "char" || p.Kind == "float" || p.Kind == "int"; };
    if (!sized(*px) || !sized(*py)) return failure(ErrUnsupportedType);
    // The sized side wins even when the kinds differ: an unsized int beside an 8-bit char gives
    // the char. Two sized types that reach this point are known to differ, so they fail.
    if (px->Size == 0) return {py, nullptr};
    if (py->Size == 0) return {px, nullptr};
    return failure(ErrNotTheSameType);
  }
  if (!rx || !ry) {
    // Exactly one side is missing here, as with a nil operand; that is fine when the other can be
    // nil, and a primitive falls through to the error.
    auto [nilable, err] = IsNilable(scope, rx ? rx : ry);
    if (err) return {nullptr, err};
    if (nilable) return {};
  }
  return failure(ErrUnsupportedType);
}

Error SetLiteralTypes(const Scope& scope, const Ref<Node>& n, const Ref<Type>& t) {
  auto [r, err] = resolve(scope, t, kAliasesAndVariadic);
  if (err) return err;
  auto p = As<TypePrimitive>(r);
  // The type is checked before the node, so a type that is no primitive is an error even when
  // there is no node to change.
  if (!p) return NewInternalError(ErrNotATypePrimitive, r);
  if (!n) return nullptr;
  // The literals change in place, so expression types remembered from before would no longer hold.
  ForgetExpressionTypes();
  return n->Walk(nullptr, false, [&](Scope*, Node& node) -> WalkAnswer {
    switch (node.KindOf()) {
      case NodeKind::Literal: {
        auto& lit = static_cast<Literal&>(node);
        std::string before = NodeText(lit.Type.raw());
        // Literals already converted in this walk are not turned back when a later one fails.
        if (Error cerr = CastLiteralToType(lit, p)) {
          return {false, NewInternalError(cerr, fmt::Sprintf("%s with %s to %s", lit.Value, before, NodeText(p.raw())))};
        }
        return {false, nullptr};
      }
      // Only these kinds pass the type on to their operands. In `a + 1` the literal is converted
      // while the identifier `a` keeps its declared type, and calls, casts and index expressions
      // are not entered, so their arguments stay untouched.
      case NodeKind::ExpressionBinary:
      case NodeKind::ExpressionUnary:
      case NodeKind::ExpressionSelect:
      case NodeKind::ExpressionFieldValue: return {true, nullptr};
      case NodeKind::Identifier:
      case NodeKind::Call:
      case NodeKind::ExpressionCast:
      case NodeKind::ExpressionIndex: return {false, nullptr};
      default: return {false, NewInternalError(ErrUnsupportedNode, Ref<Node>::FromNode(&node))};
    }
  });
}

Error CastLiteralToType(Literal& literal, const Ref<TypePrimitive>& t) {
  if (!literal.Type || !t) return ErrUnsupportedType;
  // `from` refers to the node that the literal holds, so it must not be read after `literal.Type`
  // is assigned, which may release that node.
  const TypePrimitive& from = *literal.Type;
  const bool sized = from.Size != 0;
  auto sameKindRetype = [&]() -> Error {
    // An unsized literal takes the new type and keeps its text; a sized one accepts only an equal
    // type.
    if (sized && CompareNodes(literal.Type.raw(), t.raw()) != 0) return ErrUnsupportedTypeCast;
    literal.Type = t;
    return nullptr;
  };
  if (from.Kind == "int" || from.Kind == "char") {
    if (t->Kind == from.Kind) return sameKindRetype();
    if (from.Kind == "int" && t->Kind == "char") {
      // A sized literal is read by its own width and sign, an unsized one by the target's. Unsized
      // 65 for an 8-bit char becomes hex 41 and then the quoted character A.
      int width = sized ? from.Size : t->Size;
      bool isSigned = sized ? !from.Unsigned : !t->Unsigned;
      auto hex = mathutil::DecimalToHex(literal.Value, width, isSigned);
      if (hex.err) return hex.err;
      auto q = mathutil::HexToQuotedCharacter(hex.value, t->Size, !t->Unsigned);
      if (q.err) return q.err;
      // Value and type are written only after both conversions succeed, so a failure leaves the
      // literal as it was.
      literal.Value = q.value;
      literal.Type = t;
      return nullptr;
    }
    if (from.Kind == "char" && t->Kind == "int") {
      // An unsized character is read with at most 32 bits: a 64-bit target gives min(64, 32) = 32,
      // an 8-bit one gives 8.
      int width = sized ? from.Size : std::min<int>(t->Size, 32);
      bool isSigned = sized ? !from.Unsigned : !t->Unsigned;
      auto hex = mathutil::QuotedCharacterToHex(literal.Value, width, isSigned);
      if (hex.err) return hex.err;
      auto dec = mathutil::HexToDecimal(hex.value, t->Size, !t->Unsigned);
      if (dec.err) return dec.err;
      literal.Value = dec.value;
      literal.Type = t;
      return nullptr;
    }
    return ErrUnsupportedTypeCast;
  }
  if (from.Kind == "bool" || from.Kind == "string") {
    // Only the kind has to match here, so a string literal may move to a string type of another
    // size.
    if (t->Kind != from.Kind) return ErrUnsupportedTypeCast;
    literal.Type = t;
    return nullptr;
  }
  if (from.Kind == "float") return sameKindRetype();
  return ErrUnsupportedType;
}

Error SetValueTypes(Scope& scope, const Ref<Type>& nodeType, const Ref<Node>& nodeValue, const Ref<Type>& valueType,
                    const Ref<Type>& zeroType) {
  // An inferred type takes precedence, and the declared type is then not looked at.
  if (zeroType) return SetLiteralTypes(scope, nodeValue, zeroType);
  // A composite literal takes the declared type only when its value has no type of its own; in
  // other cases nothing changes.
  if (nodeType && !valueType) {
    if (auto c = As<LiteralComposite>(nodeValue)) return c->AddRedundantType(scope, nodeType);
  }
  return nullptr;
}

}  // namespace kelvatrix::model::ast
