// "==" and "!=" of two wrapper or String references compare identity, not values.
// Boxes that autoboxing and valueOf give are shared for the values of the boxing
// cache (all Booleans and Bytes, chars up to 127, Short, Integer and Long from -128
// to 127), so two such boxes of one cached value are the same object; other boxes
// are the same only as one pointer. Which String objects are one is beyond the
// model (interned literals, `toString()` of a String, concatenations): such a
// comparison refuses the method.

#include "language/java/ast/boxed_types.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// The boxing cache's range of a wrapper class; none where every box is new.
struct CacheRange {
  bool cached = false;
  const char* low = nullptr;
  const char* high = nullptr;
};

CacheRange boxingCacheOf(const std::string& wrapper) {
  if (wrapper == "java/lang/Boolean" || wrapper == "java/lang/Byte") return {true, nullptr, nullptr};
  if (wrapper == "java/lang/Character") return {true, "0", "127"};
  if (wrapper == "java/lang/Short" || wrapper == "java/lang/Integer" || wrapper == "java/lang/Long") {
    return {true, "-128", "127"};
  }
  return {};
}

Ref<mast::Expression> binary(const char* op, const Ref<mast::Expression>& x, const Ref<mast::Expression>& y) {
  return MakeNode<mast::ExpressionBinary>(std::string(op), x, y);
}

}  // namespace

Handled<Ref<mast::Expression>> Transpiler::compareReferenceIdentity(const Ref<mast::ExpressionBinary>& comparison,
                                                                    const jast::Node* source) {
  if (comparison->Operator != "==" && comparison->Operator != "!=") return {};
  const auto& boxes = jast::JavaBoxedTypeToPrimitiveType();
  // The wrapper or String class of a side, "string" for a primitive string, else "".
  auto classOf = [&](const Ref<mast::Expression>& side) -> Handled<std::string> {
    if (mast::As<mast::Nil>(side)) return {"", nullptr};
    auto [type, err] = mast::ExpressionTypeOf(Scope(), side);
    if (err) return {"", err};
    if (auto primitive = mast::As<mast::TypePrimitive>(type)) return {primitive->Kind == "string" ? "string" : "", nullptr};
    auto named = mast::As<mast::TypeNamed>(type);
    if (!named || !boxes.count(named->TypeName())) return {"", nullptr};
    return {named->TypeName(), nullptr};
  };
  auto x = classOf(comparison->X);
  if (x.Err) return {nullptr, x.Err};
  auto y = classOf(comparison->Y);
  if (y.Err) return {nullptr, y.Err};
  if (x.Node.empty() || y.Node.empty()) return {};
  auto isString = [](const std::string& c) { return c == "string" || c == "java/lang/String"; };
  if (isString(x.Node) || isString(y.Node)) {
    // Two primitive strings (literals, the model library's own values) compare as
    // values: two literals are one interned object exactly when their texts are equal.
    if (x.Node == "string" && y.Node == "string") return {};
    return {nullptr, NewInternalError(ErrUnsupportedOperator,
                                      reflect::Any("identity of two String objects in " + describe(source)))};
  }
  if (x.Node == "string" || y.Node == "string" || x.Node != y.Node) return {};
  if (hasSideEffects(comparison->X) || hasSideEffects(comparison->Y)) {
    return {nullptr, NewInternalError(ErrUnsupportedOperator,
                                      reflect::Any("identity of boxes made by a call or creation in " + describe(source)))};
  }
  // The comparison of the pointers, which no unboxing touches.
  const auto object = MakeNode<mast::TypePointer>(MakeNode<mast::TypeReference>(std::string("java/lang/Object")));
  Ref<mast::Expression> same = binary("==", MakeNode<mast::ExpressionCast>(comparison->X, object),
                                      MakeNode<mast::ExpressionCast>(comparison->Y, object));
  const CacheRange cache = boxingCacheOf(x.Node);
  if (cache.cached) {
    auto vx = convertClassExpressionToPrimitiveExpression(comparison->X);
    if (vx.Err) return vx;
    auto vy = convertClassExpressionToPrimitiveExpression(comparison->Y);
    if (vy.Err) return vy;
    Ref<mast::Expression> shared = binary("&&", binary("!=", comparison->X, mast::DefaultNil()),
                                          binary("!=", comparison->Y, mast::DefaultNil()));
    shared = binary("&&", shared, binary("==", vx.Node, vy.Node));
    if (cache.low) {
      auto primitive = boxes.at(x.Node);
      auto value = convertClassExpressionToPrimitiveExpression(comparison->X);
      if (value.Err) return value;
      shared = binary("&&", shared, binary("<=", MakeNode<mast::Literal>(primitive, std::string(cache.low)), value.Node));
      shared = binary("&&", shared, binary("<=", value.Node, MakeNode<mast::Literal>(primitive, std::string(cache.high))));
    }
    same = binary("||", same, shared);
  }
  if (comparison->Operator == "!=") same = MakeNode<mast::ExpressionUnary>(std::string("!"), same);
  same->SetCompactFileRange(comparison->CompactFileRange);
  return {same, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
