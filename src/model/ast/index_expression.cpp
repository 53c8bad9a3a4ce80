// Index and slice expressions: verification (with the static range checks for literal
// strings and fixed-size arrays), type inference of positions, result types and the
// folding of literal strings.

#include "mathutil/go_int.h"
#include "mathutil/integers.h"
#include "model/ast/expression_folding.h"
#include "model/ast/expression_support.h"
#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/type_relations.h"
#include "model/ast/verify.h"
#include "strconv/quote.h"

namespace kelvatrix::model::ast {

using detail::Fail;
using detail::Self;

namespace {

bool IsStringLiteral(const Ref<Node>& n) {
  auto l = As<Literal>(n);
  return l && detail::IsPrimitiveOfKind(l->Type, "string");
}

bool IsIntLiteral(const Ref<Node>& n) {
  auto l = As<Literal>(n);
  return l && detail::IsPrimitiveOfKind(l->Type, "int");
}

// A literal position outside what the source can hold is a finding about the source.
Error IndexOutOfRange() { return NewFoldingProblem(RuntimeExceptionIndexOutOfRange); }

// The position is parsed as a big integer, so a literal wider than 64 bits is still compared with
// the bounds instead of failing a conversion. A text that is no decimal number counts as an
// internal error, while a position outside the bounds is a finding about the source.
Error VerifyLiteralIndex(ExpressionIndex& n, const Ref<Type>& elementType, const Ref<Literal>& index) {
  if (!detail::IsPrimitiveOfKind(index->Type, "int")) return Fail(ErrNotAnIntegerValue, n);
  auto v = mathutil::ParseBigInt(index->Value, 10);
  if (v.err) return NewInternalError(ErrInvalidEncodingForData, index);
  const auto& i = v.value;
  if (i.Sign() < 0) return IndexOutOfRange();
  // An array whose Size is 0 has no length to compare with, so only negative positions are refused
  // for it. With Size 4, position 3 passes and 4 is out of range.
  if (auto a = As<TypeArray>(elementType); a && a->Size != 0 && i >= mathutil::BigInt::FromUint64(a->Size)) {
    return IndexOutOfRange();
  }
  // The length counted is that of the bytes in Value, the same count that Evaluate uses when it
  // picks the character.
  if (auto s = As<Literal>(n.Element); s && IsStringLiteral(s)) {
    if (i >= mathutil::BigInt::FromUint64(s->Value.size())) return IndexOutOfRange();
  }
  return nullptr;
}

// The bounds of a slice: negative, past a literal string's end, or reversed.
Error verifyOutOfRange(ExpressionSlice& n) {
  // A bound that comes back with neither value nor error has no number to compare here, so each
  // check below first asks whether the value is there.
  auto begin = expressionToBigInt(n.Begin);
  if (begin.err) return begin.err;
  if (begin.value && begin.value->Sign() < 0) return IndexOutOfRange();
  auto end = expressionToBigInt(n.End);
  if (end.err) return end.err;
  if (end.value) {
    if (auto s = As<Literal>(n.Element); s && IsStringLiteral(s)) {
      // The end is exclusive and may equal the length: for a Value of 5 bytes, an end of 5 passes
      // and 6 is refused. The begin needs no check of its own against the length, because it may
      // not exceed the end.
      if (mathutil::BigInt::FromUint64(s->Value.size()) < *end.value) return IndexOutOfRange();
    }
  }
  // Equal bounds are allowed and stand for an empty slice; 3 and 2 are refused.
  if (begin.value && end.value && *end.value < *begin.value) return IndexOutOfRange();
  return nullptr;
}

}  // namespace

Error ExpressionIndex::Verify(Scope& scope) {
  // The operands are checked for presence first, since the steps below hand them on and read their
  // types.
  if (!Element || !Index) return Fail(ErrMissingExpression, *this);
  if (Error err = VerifyExpressionIsNotVariable(Self(*this))) return err;
  if (Error err = VerifyCallForExpression(scope, Element)) return Fail(err, *this);
  auto [elementType, err] = ResolveReferencesAndPointersExpressionType(scope, Element);
  if (err) return err;
  // The element's type decides which type the index must have; an element type without an index
  // type ends verification here.
  auto [indexType, errIndex] = detail::getIndexType(elementType);
  if (errIndex) return errIndex;
  auto [typ, errType] = ResolveExpressionType(scope, Index);
  if (errType) return Fail(errType, *this);
  // An index of unsupported type is accepted as it is. This has to come before the type
  // comparison, which would otherwise report a mismatch.
  if (typ && IsA<TypeUnsupported>(*typ)) return nullptr;
  if (!detail::SameType(typ, indexType)) return Fail(ErrNotTheSameIndexType, *this);
  bool isArray = IsA<TypeArray>(*elementType);
  bool isString = detail::IsPrimitiveOfKind(elementType, "string");
  // A literal is a position only for arrays and strings. In a map it is a key, so the range check
  // must not see it.
  if (auto l = As<Literal>(Index); l && (isArray || isString)) {
    if (Error e = VerifyLiteralIndex(*this, elementType, l)) return e;
  }
  // This check applies to the three element kinds that are indexed directly: arrays, strings and
  // maps. It runs last, when the index is known to have the right type.
  if (isArray || isString || IsA<TypeMap>(*elementType)) return VerifyExpressionCannotModifyElement(scope, Index);
  return nullptr;
}

Error ExpressionIndex::InferType(Scope& scope, const InferZeroSizeTypeFn& inferZeroSizeType) {
  auto [elementType, err] = ResolveReferencesAndPointersExpressionType(scope, Element);
  if (err) return err;
  auto [indexType, errIndex] = detail::getIndexType(elementType);
  if (errIndex) return errIndex;
  auto [typ, errType] = ResolveReferencesAndPointersExpressionType(scope, Index);
  if (errType) return errType;
  // The callback weighs the type the element expects against the type the index has. An answer
  // without a type means there is nothing to change, so the literals in the index keep theirs.
  auto inferred = inferZeroSizeType(scope, *this, indexType, typ);
  if (inferred.err) return inferred.err;
  if (!inferred.type) return nullptr;
  return SetLiteralTypes(scope, Index, inferred.type);
}

TypeResult ExpressionIndex::ExpressionType(Scope& scope) {
  auto [t, err] = ResolveExpressionType(scope, Element);
  if (err) return {nullptr, Fail(err, *this)};
  if (auto a = As<TypeArray>(t)) return {a->Type, nullptr};
  if (auto m = As<TypeMap>(t)) return {m->ValueType, nullptr};
  // Indexing a string gives one byte of it, not a string of length one, which matches the literal
  // that Evaluate builds.
  if (detail::IsPrimitiveOfKind(t, "string")) return {TypeCharacterUnsigned8, nullptr};
  return {nullptr, NewInternalError(ErrUnsupportedIndexOperator, t)};
}

// Folds a literal string indexed by a literal int into a character literal. An empty Evaluation
// means that nothing was folded and the expression stays as it is.
Evaluation ExpressionIndex::Evaluate(Scope*) {
  if (!IsIntLiteral(Index) || !IsStringLiteral(Element)) return {};
  auto index = As<Literal>(Index);
  auto text = As<Literal>(Element);
  auto i = mathutil::ParseGoInt(index->Value, 10, 64);
  if (i.err) return {nullptr, {}, i.err};
  // Out of range stays in the tree; verification reports it.
  if (i.value < 0 || static_cast<uint64_t>(i.value) >= text->Value.size()) return {};
  // The byte goes through unsigned char so that values from 0x80 up are not sign-extended into
  // huge code points. Index 1 of the text abc yields 'b', quotes included.
  auto c = static_cast<unsigned char>(text->Value[static_cast<std::size_t>(i.value)]);
  auto l = MakeNode<Literal>(TypeCharacterUnsigned8, strconv::QuoteRune(static_cast<char32_t>(c)));
  // The folded literal takes over the range of the whole index expression, so later messages still
  // point at the source.
  l->CompactFileRange = CompactFileRange;
  Evaluation e;
  e.result = l;
  return e;
}

Error ExpressionSlice::Verify(Scope& scope) {
  if (!Element || !Begin || !End) return Fail(ErrMissingExpression, *this);
  if (Error err = VerifyExpressionIsNotVariable(Self(*this))) return err;
  for (const auto& operand : {Element, Begin, End}) {
    if (Error err = VerifyCallForExpression(scope, operand)) return Fail(err, *this);
  }
  auto [elementType, err] = ExpressionTypeOf(scope, Element);
  if (err) return err;
  auto [indexType, errIndex] = detail::getIndexType(elementType);
  if (errIndex) return errIndex;
  // Both bounds are held to the index type of the element, and their types are settled before
  // their values are compared.
  for (const auto& bound : {Begin, End}) {
    auto [typ, errType] = ResolveExpressionType(scope, bound);
    if (errType) return Fail(errType, *this);
    if (!detail::SameType(typ, indexType)) return Fail(ErrNotTheSameIndexType, *this);
  }
  return verifyOutOfRange(*this);
}

// Only strings are handled: their bounds take the type that StringSize gives for lengths. For
// other elements the bounds are left untouched.
Error ExpressionSlice::InferType(Scope& scope, const InferZeroSizeTypeFn& inferZeroSizeType) {
  auto [primitive, err] = ExpressionPrimitiveType(scope, Element);
  if (err) return err;
  if (!primitive || primitive->Kind != "string") return nullptr;
  auto [lengthType, errLength] = primitive->StringSize();
  if (errLength) return errLength;
  for (const auto& bound : {Begin, End}) {
    auto [typ, errType] = ExpressionTypeOf(scope, bound);
    if (errType) return errType;
    if (!typ) continue;
    auto inferred = inferZeroSizeType(scope, *this, lengthType, typ);
    if (inferred.err) return inferred.err;
    // Going on with the loop, rather than returning, lets the end be inferred even when the begin
    // needs no change.
    if (!inferred.type) continue;
    if (Error e = SetLiteralTypes(scope, bound, inferred.type)) return e;
  }
  return nullptr;
}

TypeResult ExpressionSlice::ExpressionType(Scope& scope) { return ResolveExpressionType(scope, Element); }

Evaluation ExpressionSlice::Evaluate(Scope*) {
  if (!IsStringLiteral(Element)) return {};
  auto begin = expressionToBigInt(Begin);
  if (begin.err) return {nullptr, {}, begin.err};
  auto end = expressionToBigInt(End);
  if (end.err) return {nullptr, {}, end.err};
  // IsInt64 is asked before Int64 is called, so bounds too wide for 64 bits leave the slice
  // unfolded instead of being cut off.
  if (!begin.value || !end.value || !begin.value->IsInt64() || !end.value->IsInt64()) return {};
  auto text = As<Literal>(Element);
  int64_t b = begin.value->Int64(), e = end.value->Int64();
  // The order matters: once b is not negative and e is not below b, e is not negative either, and
  // its cast to unsigned keeps its value.
  if (b < 0 || e < b || static_cast<uint64_t>(e) > text->Value.size()) return {};
  // The second argument of substr is a length, hence the difference: hello with bounds 1 and 3
  // gives substr(1, 2), which is el. Equal bounds give an empty literal of the same type.
  auto l = MakeNode<Literal>(text->Type, text->Value.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b)));
  l->CompactFileRange = CompactFileRange;
  Evaluation out;
  out.result = l;
  return out;
}

}  // namespace kelvatrix::model::ast
