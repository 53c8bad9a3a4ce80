// Folding of integral literals and of binary and unary expressions. Integers are
// folded exactly (GMP through `BigInt`) and only then wrapped into the operand's
// width, so no fold ever relies on machine overflow.

#include "model/ast/expression_folding.h"

#include "model/ast/expression_support.h"

#include "mathutil/big_int_gmp.h"
#include "mathutil/characters.h"
#include "mathutil/integers.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "strconv/utf16.h"

namespace kelvatrix::model::ast {

using mathutil::BigInt;

namespace {

// A null type matches no kind, so callers need no check of their own.
bool KindIs(const Ref<TypePrimitive>& t, std::string_view kind) { return t && t->Kind == kind; }

// Two's-complement bitwise operations of unlimited width.
BigInt BitAnd(const BigInt& a, const BigInt& b) {
  // GMP treats a negative number as having endless leading one bits, so -1 & 255 gives 255.
  BigInt r;
  mpz_and(mathutil::Mpz(r), mathutil::Mpz(a), mathutil::Mpz(b));
  return r;
}
BigInt BitOr(const BigInt& a, const BigInt& b) {
  BigInt r;
  mpz_ior(mathutil::Mpz(r), mathutil::Mpz(a), mathutil::Mpz(b));
  return r;
}
BigInt BitXor(const BigInt& a, const BigInt& b) {
  BigInt r;
  mpz_xor(mathutil::Mpz(r), mathutil::Mpz(a), mathutil::Mpz(b));
  return r;
}

Evaluation Folded(Ref<Expression> result) {
  Evaluation e;
  e.result = std::move(result);
  return e;
}

// The comparison operators over two exact values.
bool CompareWith(std::string_view op, const BigInt& x, const BigInt& y) {
  int c = x.Cmp(y);
  if (op == "<") return c < 0;
  if (op == ">") return c > 0;
  if (op == "<=") return c <= 0;
  if (op == ">=") return c >= 0;
  if (op == "==") return c == 0;
  // Whatever is not matched above counts as "!=", so callers must first make sure that the
  // operator is a comparison.
  return c != 0;
}

Evaluation FoldComparison(ExpressionBinary& n, const Ref<Literal>& x, const Ref<Literal>& y) {
  Ref<Node> self = Ref<Node>::FromNode(&n);
  auto vx = expressionToBigInt(x);
  if (vx.err) return {nullptr, {}, NewInternalError(vx.err, self)};
  auto vy = expressionToBigInt(y);
  if (vy.err) return {nullptr, {}, NewInternalError(vy.err, self)};
  // An empty evaluation means "not folded" and is no error. Operands that are neither int nor
  // char, such as two strings, end here.
  if (!vx.value || !vy.value) return {};
  return Folded(NewConstantBoolean(CompareWith(n.Operator, *vx.value, *vy.value), n.CompactFileRange));
}

// A divisor of zero is a finding about the source, never a crash of the fold.
IntegralOutcome Divide(const BigInt& x, const BigInt& y) {
  // The check must come before the division, and the zero returned with the problem is only a
  // placeholder that evaluateBinaryIntegral discards.
  if (y.Sign() == 0) return {BigInt(), NewFoldingProblem(RuntimeExceptionDivideByZero)};
  return {x.Quo(y), nullptr};
}

}  // namespace

// Builds a finding about the analysed source. The folds put it into an evaluation's problems,
// while err carries failures of the folding itself.
Error NewFoldingProblem(std::string_view message, ProblemSeverity severity) {
  auto p = std::make_shared<Problem>();
  p->Message = std::string(message);
  p->Severity = severity;
  p->Category = ProblemCategoryAnalysisResultStatic;
  return p;
}

Ref<Literal> NewConstantTrue(const location::CompactFileRange& loc) {
  // Without a start location the default constant is returned as it is. Otherwise a new literal is
  // made, so that setting the location does not touch the default.
  if (loc.Start == location::NoCompactFileLocation) return DefaultConstantTrue();
  auto l = MakeNode<Literal>(TypeBoolean, "true");
  l->CompactFileRange = loc;
  return l;
}

Ref<Literal> NewConstantFalse(const location::CompactFileRange& loc) {
  if (loc.Start == location::NoCompactFileLocation) return DefaultConstantFalse();
  auto l = MakeNode<Literal>(TypeBoolean, "false");
  l->CompactFileRange = loc;
  return l;
}

Ref<Literal> NewConstantBoolean(bool value, const location::CompactFileRange& loc) {
  return value ? NewConstantTrue(loc) : NewConstantFalse(loc);
}

// Has three outcomes: a value for an int or char literal, an error when the text of such a literal
// cannot be parsed, and neither for null, other nodes, untyped literals and other kinds. Callers
// must therefore check the value as well as the error.
BigIntValue expressionToBigInt(const Ref<Node>& in) {
  auto l = As<Literal>(in);
  if (!l || !l->Type) return {};
  if (l->Type->Kind == "int") {
    auto v = mathutil::ParseBigInt(l->Value, 10);
    if (v.err) return {std::nullopt, NewInternalError(ErrInvalidEncodingForData, l)};
    return {std::move(v.value), nullptr};
  }
  if (l->Type->Kind == "char") {
    auto v = mathutil::QuotedCharacterToBigInt(l->Value);
    if (v.err) return {std::nullopt, NewInternalError(ErrInvalidEncodingForData, l)};
    return {std::move(v.value), nullptr};
  }
  return {};
}

std::pair<Ref<Literal>, Error> bigIntToLiteral(const BigInt& value, const Ref<TypePrimitive>& outType,
                                               const location::CompactFileRange& loc) {
  if (!outType) return {nullptr, nullptr};
  std::string text;
  // A surrogate is no character of its own, but a char holds it (Java's (char) 0xD800):
  // its decimal text, as a surrogate char literal has.
  const bool surrogate = value >= mathutil::BigInt(0xD800) && value <= mathutil::BigInt(0xDFFF);
  // A negative value is written in decimal whatever the kind, as no character has a negative code.
  // This test must precede the quoting below, which would otherwise receive negative values and
  // surrogates.
  if (outType->Kind == "int" || value.Sign() < 0 || (outType->Kind == "char" && surrogate)) {
    text = value.Text(10);
  } else if (outType->Kind == "char") {
    auto q = mathutil::BigIntToQuotedCharacter(value, outType->Size, !outType->Unsigned);
    if (q.err) return {nullptr, q.err};
    text = std::move(q.value);
  } else {
    // Another kind with a value of zero or more gives no literal and no error, so the expression
    // stays unfolded.
    return {nullptr, nullptr};
  }
  auto l = MakeNode<Literal>(outType, std::move(text));
  l->CompactFileRange = loc;
  return {l, nullptr};
}

namespace {
// Wraps into the width of `type` and makes the literal, reporting an overflow.
Evaluation WrapIntoLiteral(const BigInt& value, const Ref<TypePrimitive>& type, const location::CompactFileRange& loc,
                           std::string_view overflowMessage) {
  Evaluation e;
  BigInt v = value;
  // An empty message skips the wrapping as well as the report, so it suits only operations whose
  // result already fits. With a message, 127 + 1 in a signed 8-bit type is 128, which wraps to
  // -128, and the literal is returned together with the problem. The type is not null here, since
  // only typed literals yield a value.
  if (!overflowMessage.empty()) {
    auto w = mathutil::SimulateOverflow(value, type->Size, !type->Unsigned);
    v = std::move(w.value);
    if (w.overflow) e.problems.push_back(NewFoldingProblem(overflowMessage));
  }
  auto [l, err] = bigIntToLiteral(v, type, loc);
  e.result = l;
  e.err = err;
  return e;
}
}  // namespace

Evaluation evaluateBinaryIntegral(const Ref<Literal>& x, const Ref<Literal>& y, const location::CompactFileRange& loc,
                                  const BinaryIntegralOperator& op, std::string_view overflowMessage) {
  auto vx = expressionToBigInt(x);
  if (vx.err) return {nullptr, {}, vx.err};
  auto vy = expressionToBigInt(y);
  if (vy.err) return {nullptr, {}, vy.err};
  if (!vx.value || !vy.value) return {};
  auto out = op(*vx.value, *vy.value);
  // A problem from the operator, such as a zero divisor, leaves no literal, unlike an overflow,
  // which keeps the wrapped one.
  if (out.problem) return {nullptr, {out.problem}, nullptr};
  // Kind and width come from the left operand; the right one contributes only its value.
  return WrapIntoLiteral(out.value, x->Type, loc, overflowMessage);
}

Evaluation evaluateUnaryIntegral(const Ref<Literal>& x, const location::CompactFileRange& loc,
                                 const UnaryIntegralOperator& op, std::string_view overflowMessage) {
  auto vx = expressionToBigInt(x);
  if (vx.err) return {nullptr, {}, vx.err};
  if (!vx.value) return {};
  return WrapIntoLiteral(op(*vx.value), x->Type, loc, overflowMessage);
}

Evaluation ExpressionBinary::Evaluate(Scope*) {
  // The right operand is examined first because a constant there can matter alone, as a zero
  // divisor does.
  auto y = As<Literal>(Y);
  if (!y) return {};
  auto x = As<Literal>(X);
  const auto& loc = CompactFileRange;
  if (!x) {
    // A constant zero divisor is a finding even when the dividend is not constant.
    if (Operator != "/") return {};
    auto vy = expressionToBigInt(y);
    if (vy.err) return {nullptr, {}, NewInternalError(vy.err, Ref<Node>::FromNode(this))};
    // A divisor that is neither int nor char has no value here, so it gives no finding.
    if (!vy.value || vy.value->Sign() != 0) return {};
    return {nullptr, {NewFoldingProblem(RuntimeExceptionDivideByZero)}, nullptr};
  }
  const std::string& op = Operator;
  if (op == "+") {
    // Strings must be handled before the integral path, which finds no value in them and would
    // leave the sum unfolded. "ab" + "c" becomes "abc" with the left operand's type.
    if (KindIs(x->Type, "string")) {
      auto l = MakeNode<Literal>(x->Type, x->Value + y->Value);
      l->CompactFileRange = loc;
      return Folded(l);
    }
    return evaluateBinaryIntegral(
        x, y, loc, [](const BigInt& a, const BigInt& b) { return IntegralOutcome{a + b, nullptr}; },
        RuntimeExceptionOverflowAddition);
  }
  if (op == "-") {
    return evaluateBinaryIntegral(
        x, y, loc, [](const BigInt& a, const BigInt& b) { return IntegralOutcome{a - b, nullptr}; },
        RuntimeExceptionOverflowSubtraction);
  }
  if (op == "*") {
    return evaluateBinaryIntegral(
        x, y, loc, [](const BigInt& a, const BigInt& b) { return IntegralOutcome{a * b, nullptr}; },
        RuntimeExceptionOverflowMultiplication);
  }
  // Division can overflow too: in a signed 8-bit type, -128 / -1 is 128, one above the maximum.
  if (op == "/") return evaluateBinaryIntegral(x, y, loc, Divide, RuntimeExceptionOverflowDivision);
  // For operands of one type, the bitwise operators yield a value that fits that type, as 6 & 3
  // gives 2, so these three calls pass no overflow message.
  if (op == "&") {
    return evaluateBinaryIntegral(
        x, y, loc, [](const BigInt& a, const BigInt& b) { return IntegralOutcome{BitAnd(a, b), nullptr}; }, "");
  }
  if (op == "|") {
    return evaluateBinaryIntegral(
        x, y, loc, [](const BigInt& a, const BigInt& b) { return IntegralOutcome{BitOr(a, b), nullptr}; }, "");
  }
  if (op == "^") {
    return evaluateBinaryIntegral(
        x, y, loc, [](const BigInt& a, const BigInt& b) { return IntegralOutcome{BitXor(a, b), nullptr}; }, "");
  }
  if (IsComparisonOperator(op)) return FoldComparison(*this, x, y);
  if (op == "&&" || op == "||") {
    if (!KindIs(x->Type, "bool") || !KindIs(y->Type, "bool")) return {};
    // "||" is false only when both sides are "false": false || true fails that test and gives
    // true. Both sides must be constant, so false && b with a variable b has already returned
    // unfolded.
    bool value = op == "&&" ? (x->Value == "true" && y->Value == "true") : !(x->Value == "false" && y->Value == "false");
    return Folded(NewConstantBoolean(value, loc));
  }
  return {};
}

Evaluation ExpressionUnary::Evaluate(Scope*) {
  auto x = As<Literal>(X);
  if (!x) return {};
  const auto& loc = CompactFileRange;
  const std::string& op = Operator;
  if (op == "-") {
    return evaluateUnaryIntegral(x, loc, [](const BigInt& v) { return -v; }, RuntimeExceptionOverflowNegation);
  }
  if (op == "~") {
    const auto& t = x->Type;
    // The type is read below, before evaluateUnaryIntegral makes its own check for a missing one.
    if (!t) return {};
    // In two's complement ~v equals -v - 1, so ~5 is -6, and a signed value stays within its
    // width.
    if (!t->Unsigned) return evaluateUnaryIntegral(x, loc, [](const BigInt& v) { return -v - BigInt(1); }, "");
    // For an unsigned type -v - 1 would be negative, so the bits are flipped against a mask of
    // Size ones: in 8 bits, ~5 is 5 ^ 255 = 250.
    BigInt mask = BigInt::Pow2(t->Size) - BigInt(1);
    return evaluateUnaryIntegral(x, loc, [mask](const BigInt& v) { return BitXor(v, mask); }, "");
  }
  if (op == "!") {
    if (!KindIs(x->Type, "bool")) return {};
    return Folded(NewConstantBoolean(x->Value == "false", loc));
  }
  if (op == "+") {
    // A new literal carries the location of the whole expression, and the operand keeps its own.
    auto l = MakeNode<Literal>(x->Type, x->Value);
    l->CompactFileRange = loc;
    return Folded(l);
  }
  if (op == "len") {
    if (!KindIs(x->Type, "string")) return {};
    auto [size, err] = x->Type->StringSize();
    if (err) return {nullptr, {}, err};
    // A Go string's length counts its bytes, a Java string's its UTF-16 code units.
    std::size_t length = x->Value.size();
    if ((x->Type->Size >> 4) != 1) {
      length = 0;
      for (std::string_view rest = x->Value; !rest.empty();) {
        strconv::DecodedUnits d = strconv::DecodeUTF16Units(rest);
        // Text that cannot be decoded leaves the length unfolded instead of giving a wrong number.
        if (d.count == 0) return {};
        // A character above U+FFFF takes two UTF-16 units, so adding one per character would come
        // out too short.
        length += static_cast<std::size_t>(d.count);
        rest.remove_prefix(d.width);
      }
    }
    auto l = MakeNode<Literal>(size, std::to_string(length));
    l->CompactFileRange = loc;
    return Folded(l);
  }
  return {};
}

}  // namespace kelvatrix::model::ast
