// Binary operators: bit-vector, Boolean, floating-point, string, enumeration, pointer
// and interface terms chosen by the left operand's type, and the overflow predicates
// of fixed-width arithmetic.

#include <map>
#include <string_view>

#include "mathutil/integers.h"
#include "model/ast/expression_type.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/smtlib/expressions.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expr_encoders.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;
namespace smt = model::smtlib;
using smt::Term;

namespace detail {

// The smallest signed value of the width as a literal, 0x80 (-128) for 8 bits. The overflow
// predicates compare with it because it is the one negative value whose negation does not fit.
MinimumResult SignedMinimum(int width) {
  auto digits = mathutil::HexSignedMin(width);
  if (digits.err) return {Term(), digits.err};
  return {smt::BitVectorLiteralHex(digits.value), nullptr};
}

}  // namespace detail

namespace {

using detail::TermResult;

using Binary = Term (*)(const Term&, const Term&);

Term notEquals(const Term& x, const Term& y) { return smt::Not(smt::Equals(x, y)); }
// Uses floating-point equality and not equality of terms: NaN differs from itself, and +0 does not
// differ from -0.
Term floatNotEquals(const Term& x, const Term& y) { return smt::Not(smt::FloatingPointEquals(x, y)); }
// The table entries are plain pointers to functions of two terms, while smt::And and smt::Or are
// also called with three, so these wrappers fix the number of arguments.
Term andTerm(const Term& x, const Term& y) { return smt::And(x, y); }
Term orTerm(const Term& x, const Term& y) { return smt::Or(x, y); }
// (str.prefixof y x): X begins with Y.
Term hasPrefix(const Term& x, const Term& y) { return smt::StringHasPrefix(x, y); }
Term hasSuffix(const Term& x, const Term& y) { return smt::StringHasSuffix(x, y); }

// Go's decoding of the rune whose UTF-8 bytes start at byte `index` of the Go byte
// string `s` (as utf8.DecodeRuneInString): a byte below 0x80 is itself, a valid
// encoding of two to four bytes (no overlong form, no surrogate, nothing beyond
// U+10FFFF) its code point, anything else U+FFFD with width 1.
struct RuneDecoding {
  Term rune;   // 32 bits
  Term width;  // 64 bits, as the index
};
// Works on integers and converts to bit vectors at the end. For the bytes C3 A9 (195, 169) the
// two-byte test holds, the rune is (195 - 192) * 64 + (169 - 128) = 233, which is U+00E9, and the
// width is 2.
RuneDecoding decodeRune(const Term& s, const Term& index) {
  using namespace smt;
  auto number = [](int v) { return Atom(std::to_string(v)); };
  auto plus = [](const Term& a, const Term& b) { return List({Atom("+"), a, b}); };
  // Removes the marker bits of a byte by subtracting them and shifts the rest into place by
  // multiplying. Each following byte carries 6 bits, hence the scales 1, 64, 4096 and 262144.
  auto payload = [&](const Term& b, int lead, int scale) {
    return List({Atom("*"), List({Atom("-"), b, number(lead)}), number(scale)});
  };
  const Term i = ConvertBitVectorToInt(64, index);
  // str.to_code of a position past the end is -1, which no test below admits.
  std::vector<Term> b;
  // The four characters from the index on are read whatever the length of the encoding; the tests
  // below decide how many of them count.
  for (int k = 0; k < 4; ++k) b.push_back(StringToCode(StringAt(s, k == 0 ? i : plus(i, number(k)))));
  // The range includes low and excludes high, so a continuation byte is one from 128 to 191.
  auto in = [&](const Term& x, int low, int high) { return And(GreaterOrEqual(x, number(low)), Less(x, number(high))); };
  auto continuation = [&](int k) { return in(b[static_cast<std::size_t>(k)], 128, 192); };
  // The first byte starts at 194, because 192 and 193 could only begin overlong forms of codes
  // below 0x80.
  const Term two = And(in(b[0], 194, 224), continuation(1));
  // After 224 a second byte below 160 would be an overlong form, and after 237 one from 160 on
  // would be a surrogate: ED A0 80 would spell U+D800 and is refused.
  const Term three = And(in(b[0], 224, 240), continuation(1), continuation(2),
                         If(Equals(b[0], number(224)), GreaterOrEqual(b[1], number(160)),
                            If(Equals(b[0], number(237)), Less(b[1], number(160)), True)));
  // After 240 a second byte below 144 would be an overlong form, and after 244 one from 144 on
  // would pass U+10FFFF, whose own encoding is F4 8F BF BF.
  const Term four = And(in(b[0], 240, 245), continuation(1), continuation(2), continuation(3),
                        If(Equals(b[0], number(240)), GreaterOrEqual(b[1], number(144)),
                           If(Equals(b[0], number(244)), Less(b[1], number(144)), True)));
  const Term ascii = Less(b[0], number(128));
  // For E4 B8 AD (228, 184, 173) the three-byte case gives 4 * 4096 + 56 * 64 + 45 = 20013, which
  // is U+4E2D.
  Term rune = If(ascii, b[0],
                 If(two, plus(payload(b[0], 192, 64), payload(b[1], 128, 1)),
                    If(three, plus(plus(payload(b[0], 224, 4096), payload(b[1], 128, 64)), payload(b[2], 128, 1)),
                       If(four,
                          plus(plus(plus(payload(b[0], 240, 262144), payload(b[1], 128, 4096)), payload(b[2], 128, 64)),
                               payload(b[3], 128, 1)),
                          number(0xFFFD)))));
  // The final 1 covers both a single-byte character and an invalid encoding, so a loop over the
  // string moves on by one byte after U+FFFD.
  Term width = If(two, number(2), If(three, number(3), If(four, number(4), number(1))));
  return {ConvertIntToBitVector(32, rune), ConvertIntToBitVector(64, width)};
}
// In the operator table the right operand of this and of runeWidth is a byte index and not a
// string. Each builds the full decoding and keeps one half of it.
Term runeAt(const Term& s, const Term& index) { return decodeRune(s, index).rune; }
Term runeWidth(const Term& s, const Term& index) { return decodeRune(s, index).width; }

// Unsigned operands divide and compare as unsigned numbers, as their literals, casts
// and model values treat them; for them "mod" and "rem" agree.
struct IntegerOperator {
  Binary signedTerm;
  Binary unsignedTerm;
};

// Operators whose result bits do not depend on the sign, such as addition and equality, have the
// same function twice. For signed operands "rem" takes the sign of the dividend and "mod" that of
// the divisor: -7 and 3 give -1 and 2.
const std::map<std::string, IntegerOperator, std::less<>>& integerOperators() {
  static const std::map<std::string, IntegerOperator, std::less<>> table = {
      {"+", {smt::BitVectorAdd, smt::BitVectorAdd}},
      {"-", {smt::BitVectorSubtract, smt::BitVectorSubtract}},
      {"*", {smt::BitVectorMultiply, smt::BitVectorMultiply}},
      {"/", {smt::BitVectorSignedDivide, smt::BitVectorUnsignedDivide}},
      {"rem", {smt::BitVectorSignedRemainder, smt::BitVectorUnsignedRemainder}},
      {"mod", {smt::BitVectorSignedModulo, smt::BitVectorUnsignedRemainder}},
      {"&", {smt::BitVectorAnd, smt::BitVectorAnd}},
      {"|", {smt::BitVectorOr, smt::BitVectorOr}},
      {"^", {smt::BitVectorXor, smt::BitVectorXor}},
      {"<<", {smt::BitVectorShiftLeft, smt::BitVectorShiftLeft}},
      {">>", {smt::BitVectorShiftRightArithmetic, smt::BitVectorShiftRightArithmetic}},
      {">>>", {smt::BitVectorShiftRightLogical, smt::BitVectorShiftRightLogical}},
      {"==", {smt::Equals, smt::Equals}},
      {"!=", {notEquals, notEquals}},
      {"<", {smt::BitVectorSignedLess, smt::BitVectorUnsignedLess}},
      {"<=", {smt::BitVectorSignedLessOrEqual, smt::BitVectorUnsignedLessOrEqual}},
      {">", {smt::BitVectorSignedGreater, smt::BitVectorUnsignedGreater}},
      {">=", {smt::BitVectorSignedGreaterOrEqual, smt::BitVectorUnsignedGreaterOrEqual}},
  };
  return table;
}

const std::map<std::string, Binary, std::less<>>& booleanOperators() {
  static const std::map<std::string, Binary, std::less<>> table = {
      {"&&", andTerm}, {"||", orTerm}, {"^", smt::Xor}, {"==", smt::Equals}, {"!=", notEquals}};
  return table;
}

// Equality here is that of floating-point numbers, as in floatNotEquals. There is no "mod" entry,
// so that operator fails as unknown for floats.
const std::map<std::string, Binary, std::less<>>& floatOperators() {
  static const std::map<std::string, Binary, std::less<>> table = {
      {"+", smt::FloatingPointAddition},      {"-", smt::FloatingPointSubtraction},
      {"*", smt::FloatingPointMultiplication}, {"/", smt::FloatingPointDivision},
      {"rem", smt::FloatingPointTruncatedRemainder}, {"<", smt::FloatingPointLess},
      {"<=", smt::FloatingPointLessOrEqual},   {">", smt::FloatingPointGreater},
      {">=", smt::FloatingPointGreaterOrEqual}, {"==", smt::FloatingPointEquals},
      {"!=", floatNotEquals}};
  return table;
}

// The result sort depends on the operator: a string for "+", a Boolean for comparisons and affix
// tests, 32 bits for "rune-at" and 64 bits for "rune-width".
const std::map<std::string, Binary, std::less<>>& stringOperators() {
  static const std::map<std::string, Binary, std::less<>> table = {
      {"+", smt::StringConcat}, {"==", smt::Equals}, {"!=", notEquals},
      {"has-prefix", hasPrefix}, {"has-suffix", hasSuffix}, {"rune-at", runeAt}, {"rune-width", runeWidth}};
  return table;
}

// The overflow predicates: true when the operation on x and y stays in range.
struct OverflowTerm {
  Term term;
  Error err;
};

// One hex digit stands for 4 bits, so the width must be a multiple of 4 for the literal to match
// its operands: 8 bits give "00", and minusOneOf gives "FF".
Term zeroOf(int width) { return smt::BitVectorLiteralHex(std::string(width / 4, '0')); }
Term minusOneOf(int width) { return smt::BitVectorLiteralHex(std::string(width / 4, 'F')); }

// The predicates with "_s_" in the name read the operands as signed, the others as unsigned. Each
// tests one direction, so a signed addition needs both add_s_no_of and add_s_no_uf to be known to
// stay in range.
OverflowTerm overflowPredicate(std::string_view op, const Term& x, const Term& y, int width) {
  using namespace smt;
  const Term zero = zeroOf(width);
  if (op == "add_no_of") {
    // Adds with one extra bit and requires that bit to stay 0. On 8 bits 200 + 100 = 300 sets bit
    // 8, so the predicate is false.
    Term sum = BitVectorAdd(BitVectorExtendWithZero(1, x), BitVectorExtendWithZero(1, y));
    return {Equals(BitVectorExtract(width, width, sum), BitVectorLiteralBinary("0")), nullptr};
  }
  // An unsigned difference stays at zero or above exactly when x is at least y.
  if (op == "sub_no_uf") return {BitVectorUnsignedGreaterOrEqual(x, y), nullptr};
  if (op == "mul_no_of") return {BitVectorUnsignedMultiplyNoOverflow(x, y), nullptr};
  // Only two positive operands can exceed the maximum, and their wrapped sum is then negative: on
  // 8 bits 100 + 100 becomes -56.
  if (op == "add_s_no_of") {
    return {Implies(And(BitVectorSignedLess(zero, x), BitVectorSignedLess(zero, y)),
                    BitVectorSignedLess(zero, BitVectorAdd(x, y))),
            nullptr};
  }
  // Only two negative operands can fall below the minimum, and their wrapped sum is then not
  // negative: on 8 bits -100 + -100 becomes 56, and -128 + -128 becomes 0.
  if (op == "add_s_no_uf") {
    return {Implies(And(BitVectorSignedLess(x, zero), BitVectorSignedLess(y, zero)),
                    BitVectorSignedLess(BitVectorAdd(x, y), zero)),
            nullptr};
  }
  if (op == "sub_s_no_of") {
    // -MIN is MIN again: x - MIN stays in range exactly when x is negative.
    auto min = detail::SignedMinimum(width);
    if (min.err) return {Term(), min.err};
    Term negY = BitVectorNegation(y);
    // Otherwise x - y is tested as x + (-y): on 8 bits 100 - (-100) adds 100 and 100 and wraps to
    // -56, which fails. For y = -128, x = -1 gives 127 and fits, while x = 0 would need 128.
    return {If(Equals(y, min.term), BitVectorSignedLess(x, zero),
               Implies(And(BitVectorSignedLess(zero, x), BitVectorSignedLess(zero, negY)),
                       BitVectorSignedLess(zero, BitVectorAdd(x, negY)))),
            nullptr};
  }
  if (op == "sub_s_no_uf") {
    Term negY = BitVectorNegation(y);
    // The outer condition on y keeps the minimum out. Without it, -1 - (-128) on 8 bits would be
    // rejected: the negation of -128 is -128 again and the sum wraps to 127, although 127 is the
    // right result.
    return {Implies(BitVectorSignedLess(zero, y),
                    Implies(And(BitVectorSignedLess(x, zero), BitVectorSignedLess(negY, zero)),
                            BitVectorSignedLess(BitVectorAdd(x, negY), zero))),
            nullptr};
  }
  if (op == "mul_s_no_of") {
    // Z3 4.8.12's bvsmul_noovfl also fails for products that fit below zero (2 * -60
    // on 8 bits), so the product of the magnitudes is tested: only equal signs can
    // exceed the maximum.
    Term xNegative = BitVectorSignedLess(x, zero), yNegative = BitVectorSignedLess(y, zero);
    // Negating the minimum leaves its bits unchanged, but read as unsigned they are the right
    // magnitude: 0x80 is 128.
    Term ax = If(xNegative, BitVectorNegation(x), x), ay = If(yNegative, BitVectorNegation(y), y);
    // Both tests are needed. On 8 bits 16 * 16 wraps to 0, which just the unsigned test catches;
    // -128 * -1 gives 128, which fits unsigned but is negative when read as signed.
    return {Implies(Equals(xNegative, yNegative), And(BitVectorUnsignedMultiplyNoOverflow(ax, ay),
                                                      BitVectorSignedLessOrEqual(zero, BitVectorMultiply(ax, ay)))),
            nullptr};
  }
  if (op == "mul_s_no_uf") return {BitVectorSignedMultiplyNoUnderflow(x, y), nullptr};
  if (op == "div_s_no_of") {
    auto min = detail::SignedMinimum(width);
    if (min.err) return {Term(), min.err};
    // Division leaves the signed range in one case, the minimum divided by -1: on 8 bits -128 / -1
    // would be 128.
    return {Not(And(Equals(x, min.term), Equals(y, minusOneOf(width)))), nullptr};
  }
  // An unknown name gets an empty term and no error, so callers must ask isOverflowPredicate
  // first.
  return {Term(), nullptr};
}

// Guards overflowPredicate. A predicate added there must be listed here too, or binaryTerm looks
// it up among the integer operators and reports it as unknown.
bool isOverflowPredicate(std::string_view op) {
  static constexpr std::string_view names[] = {"add_no_of",   "add_s_no_of", "add_s_no_uf", "sub_no_uf",
                                               "sub_s_no_of", "sub_s_no_uf", "mul_no_of",   "mul_s_no_of",
                                               "mul_s_no_uf", "div_s_no_of"};
  for (std::string_view n : names) {
    if (n == op) return true;
  }
  return false;
}

Term isNil(const Term& t) { return smtLibv2IsNil(t); }
Term hasObject(const Term& t) { return smtLibv2Not(smtLibv2IsNil(t)); }
Term dereference(const Term& t) { return smt::List({SMTDereference, t}); }

// Pointers and interfaces compare their objects and their nil states together; two
// pointers to enumeration values are equal when the values are.
Term referenceComparison(const ast::ExpressionBinary& node, const ast::Ref<ast::Type>& type, const Term& x,
                         const Term& y) {
  // Compares the references themselves by default. For a pointer to an enumeration this is
  // replaced by a comparison of the "variant" fields, as two objects can hold the same value.
  Term c = smt::Equals(x, y);
  if (auto pointer = ast::As<ast::TypePointer>(type)) {
    if (auto enumeration = ast::As<ast::TypeEnum>(pointer->Type)) {
      c = smt::Equals(smtLibv2FieldAccess(enumeration, "variant", dereference(x)),
                      smtLibv2FieldAccess(enumeration, "variant", dereference(y)));
    }
  }
  Term bothLive = smt::And(hasObject(x), hasObject(y));
  if (node.Operator == "==") return smt::And(c, smt::Or(smt::And(isNil(x), isNil(y)), bothLive));
  // Unequal means that exactly one side is nil, or that both have objects and these differ. The
  // contents are thus not consulted when a side is nil.
  return smt::Or(smt::And(isNil(x), hasObject(y)), smt::And(hasObject(x), isNil(y)), smt::And(bothLive, smt::Not(c)));
}

// An interface counts as a reference even without a pointer around it. A class value does not, so
// binaryTerm rejects comparing one as an unknown type kind.
bool isReference(const ast::Ref<ast::Type>& type) {
  if (ast::As<ast::TypePointer>(type)) return true;
  auto s = ast::As<ast::TypeStruct>(type);
  return s && s->Modifier.IsInterface();
}

// Carries the type along with the node, because whether an operator is known depends on the type.
Error operatorError(const Error& err, ast::ExpressionBinary& node, const ast::Ref<ast::Type>& type) {
  return NewInternalError(err, std::vector<ast::Ref<ast::Node>>{ast::Ref<ast::Node>::FromNode(&node), type});
}

TermResult fromTable(const std::map<std::string, Binary, std::less<>>& table, ast::ExpressionBinary& node,
                     const ast::Ref<ast::Type>& type, const Term& x, const Term& y) {
  auto it = table.find(node.Operator);
  if (it == table.end()) return {Term(), operatorError(ErrUnknownOperator, node, type)};
  return {it->second(x, y), nullptr};
}

// Chooses the operator set by the type of the deciding operand. The terms of x and y are used as
// they are, without a conversion, so both must already have fitting sorts.
TermResult binaryTerm(ast::ExpressionBinary& node, const ast::Ref<ast::Type>& type, const Term& x, const Term& y) {
  if (auto p = ast::As<ast::TypePrimitive>(type)) {
    const std::string& kind = p->Kind;
    if (p->IsIntegral()) {
      // The predicates are tested before the lookup because the operator table does not contain
      // them. They need the width as a number, where size 0 again means 256 bits.
      if (isOverflowPredicate(node.Operator)) {
        auto r = overflowPredicate(node.Operator, x, y, p->Size == 0 ? 256 : p->Size);
        return {r.term, r.err};
      }
      auto it = integerOperators().find(node.Operator);
      if (it == integerOperators().end()) return {Term(), operatorError(ErrUnknownOperator, node, type)};
      // The signedness comes from the deciding operand's type alone; the other operand's type is
      // not looked at.
      return {(p->Unsigned ? it->second.unsignedTerm : it->second.signedTerm)(x, y), nullptr};
    }
    if (kind == "bool") return fromTable(booleanOperators(), node, type, x, y);
    if (kind == "float") return fromTable(floatOperators(), node, type, x, y);
    if (kind == "string") return fromTable(stringOperators(), node, type, x, y);
    return {Term(), operatorError(ErrUnknownTypeKind, node, type)};
  }
  if (ast::As<ast::TypeEnum>(type)) {
    static const std::map<std::string, Binary, std::less<>> table = {{"==", smt::Equals}, {"!=", notEquals}};
    return fromTable(table, node, type, x, y);
  }
  if (isReference(type)) {
    if (node.Operator != "==" && node.Operator != "!=") return {Term(), operatorError(ErrUnknownOperator, node, type)};
    // A comparison with a literal nil needs just the nil test of the other side. It has to come
    // before the general comparison, which would look into the objects.
    if (ast::As<ast::Nil>(node.Y)) return {node.Operator == "==" ? isNil(x) : hasObject(x), nullptr};
    if (ast::As<ast::Nil>(node.X)) return {node.Operator == "==" ? isNil(y) : hasObject(y), nullptr};
    return {referenceComparison(node, type, x, y), nullptr};
  }
  // "exists-key" brings constraints of its own and is encoded apart.
  if (ast::As<ast::TypeMap>(type)) return {Term(), operatorError(ErrUnknownOperator, node, type)};
  return {Term(), operatorError(ErrUnknownTypeKind, node, type)};
}

}  // namespace

// Turns a test of a string's length against 0 into a comparison of the string itself with a string
// literal. It changes the expression in place and returns null both when it did so and when the
// pattern does not match.
Error optimizeExpressionBinary(ast::Scope& scope, ast::ExpressionBinary& expression) {
  if (expression.Operator != "==" && expression.Operator != "!=") return nullptr;
  auto unary = ast::As<ast::ExpressionUnary>(expression.X);
  auto zero = ast::As<ast::Literal>(expression.Y);
  // The pattern is strict: the length has to be on the left and the literal "0" on the right.
  // Other spellings keep their length term.
  if (!unary || unary->Operator != "len" || !zero || zero->Value != "0") return nullptr;
  auto [type, err] = ast::ResolveExpressionType(scope, unary->X);
  if (err) return err;
  auto string = ast::As<ast::TypePrimitive>(type);
  // The length of a slice, array or map is left alone, as these have no string literal to compare
  // with.
  if (!string || string->Kind != "string") return nullptr;
  expression.X = unary->X;
  // The new literal gets the operand's own string type, so both sides of the comparison have the
  // same type.
  expression.Y = ast::MakeNode<ast::Literal>(string, "");
  return nullptr;
}

namespace detail {

// The rewrite must run first, since it replaces the operands that are encoded next. After that
// both sides are encoded, the type of one of them picks the term, and the constraints of both go
// with the result.
SMTLibv2ExpressionResult smtLibv2ExpressionBinary(Path& path, ast::ExpressionBinary& node) {
  if (Error e = optimizeExpressionBinary(path.scope, node)) return Failed(e);
  auto x = smtLibv2Expression(path, node.X);
  if (x.err) return x;
  auto y = smtLibv2Expression(path, node.Y);
  if (y.err) return y;
  // A nil has no type: a comparison with nil on the left is decided by the right.
  const ast::Ref<ast::Node>& decisive = ast::As<ast::Nil>(node.X) ? node.Y : node.X;
  auto [type, err] = detail::ResolveExpressionType(path.scope, decisive);
  if (err) return Failed(err);
  // The lookup returns constraints besides its term, which binaryTerm has no way to pass on. They
  // are appended after those of the map and the key.
  if (auto map = ast::As<ast::TypeMap>(type); map && node.Operator == "exists-key") {
    MapTermResult lookup = smtLibv2ExistsKey(path, node, map, x.term, y.term);
    if (lookup.err) return Failed(lookup.err);
    SMTLibv2ExpressionResult result{std::move(lookup.term), std::move(x.constraints), nullptr};
    result.constraints.Append(std::move(y.constraints));
    result.constraints.Append(std::move(lookup.constraints));
    return result;
  }
  // An enumeration named by reference behind a pointer (a Java enum constant) still
  // compares by its value: each use of a constant is an object of its own.
  if (auto pointer = ast::As<ast::TypePointer>(type)) {
    auto [target, terr] = ast::ResolveWithReferencesAndAliases(path.scope, pointer->Type);
    if (terr) return Failed(terr);
    // Puts the resolved enumeration directly behind a new pointer type, because
    // referenceComparison recognises an enumeration there but not a reference to one. This changes
    // the local type and leaves the expression's own type as it is.
    if (target && ast::IsA<ast::TypeEnum>(*target)) type = ast::MakeNode<ast::TypePointer>(target);
  }
  auto term = binaryTerm(node, type, x.term, y.term);
  if (term.err) return Failed(term.err);
  SMTLibv2ExpressionResult result{std::move(term.term), std::move(x.constraints), nullptr};
  result.constraints.Append(std::move(y.constraints));
  return result;
}

}  // namespace detail

}  // namespace kelvatrix::symbolicexecution
