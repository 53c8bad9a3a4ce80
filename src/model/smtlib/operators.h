/*
 * Turns one macro list of member names and SMT-LIB texts into a table of ready-made atoms.
 * `KVX_SMTLIB_OPERATORS` applies the macro it is given to each pair, `Operators` uses that to
 * declare its fields, and `Ops()` hands out the single table. Copying a field copies a handle to
 * the same node, so a term built from it can be recognised by identity, as `IsNot` does. Not every
 * entry heads a list directly: in ((_ extract 7 0) x) the head is itself a list, and RNE is an
 * argument. A new operator needs only a new pair in the list.
 */
#pragma once
// The package's shared operator and command atoms (package-private): each appears as
// the one same term in every list that uses it.

#include "model/smtlib/term.h"

namespace kelvatrix::model::smtlib::detail {

// X(member, text)
#define KVX_SMTLIB_OPERATORS(X)                                  \
  X(assert_, "assert")                                           \
  X(assertSoft, "assert-soft")                                   \
  X(weight, ":weight")                                           \
  X(declareConst, "declare-const")                               \
  X(declareDatatypes, "declare-datatypes")                       \
  X(declareFun, "declare-fun")                                   \
  X(defineConst, "define-const")                                 \
  X(defineFun, "define-fun")                                     \
  X(defineFunRec, "define-fun-rec")                              \
  X(defineFunsRec, "define-funs-rec")                            \
  X(getValue, "get-value")                                       \
  X(minimize, "minimize")                                        \
  X(maximize, "maximize")                                        \
  X(setOption, "set-option")                                     \
  X(checkSat, "check-sat")                                       \
  X(getModel, "get-model")                                       \
  X(not_, "not")                                                 \
  X(and_, "and")                                                 \
  X(or_, "or")                                                   \
  X(distinct, "distinct")                                        \
  X(xor_, "xor")                                                 \
  X(implies, "=>")                                               \
  X(ite, "ite")                                                  \
  X(equals, "=")                                                 \
  X(less, "<")                                                   \
  X(greaterOrEqual, ">=")                                        \
  X(let, "let")                                                  \
  X(as, "as")                                                    \
  X(const_, "const")                                             \
  X(array, "Array")                                              \
  X(select, "select")                                            \
  X(store, "store")                                              \
  X(par, "par")                                                  \
  X(underscore, "_")                                             \
  X(bitVec, "BitVec")                                            \
  X(bvadd, "bvadd")                                              \
  X(bvsub, "bvsub")                                              \
  X(bvmul, "bvmul")                                              \
  X(bvsdiv, "bvsdiv")                                            \
  X(bvsrem, "bvsrem")                                            \
  X(bvsmod, "bvsmod")                                            \
  X(bvudiv, "bvudiv")                                            \
  X(bvurem, "bvurem")                                            \
  X(bvand, "bvand")                                              \
  X(bvor, "bvor")                                                \
  X(bvxor, "bvxor")                                              \
  X(bvshl, "bvshl")                                              \
  X(bvashr, "bvashr")                                            \
  X(bvlshr, "bvlshr")                                            \
  X(bvneg, "bvneg")                                              \
  X(bvnot, "bvnot")                                              \
  X(bvslt, "bvslt")                                              \
  X(bvsle, "bvsle")                                              \
  X(bvsgt, "bvsgt")                                              \
  X(bvsge, "bvsge")                                              \
  X(bvult, "bvult")                                              \
  X(bvule, "bvule")                                              \
  X(bvugt, "bvugt")                                              \
  X(bvuge, "bvuge")                                              \
  X(bvumulNoovfl, "bvumul_noovfl")                               \
  X(bvsmulNoovfl, "bvsmul_noovfl")                               \
  X(bvsmulNoudfl, "bvsmul_noudfl")                               \
  X(signExtend, "sign_extend")                                   \
  X(zeroExtend, "zero_extend")                                   \
  X(extract, "extract")                                          \
  X(concat, "concat")                                            \
  X(bv2int, "bv2int")                                            \
  X(bv2nat, "bv2nat")                                            \
  X(int2bv, "int2bv")                                            \
  X(fp, "fp")                                                    \
  X(rne, "RNE")                                                  \
  X(rtz, "RTZ")                                                  \
  X(fpAdd, "fp.add")                                             \
  X(fpSub, "fp.sub")                                             \
  X(fpMul, "fp.mul")                                             \
  X(fpDiv, "fp.div")                                             \
  X(fpRem, "fp.rem")                                             \
  X(fpNeg, "fp.neg")                                             \
  X(fpAbs, "fp.abs")                                             \
  X(fpIsNegative, "fp.isNegative")                               \
  X(fpSqrt, "fp.sqrt")                                           \
  X(fpEq, "fp.eq")                                               \
  X(fpLt, "fp.lt")                                               \
  X(fpLeq, "fp.leq")                                             \
  X(fpGt, "fp.gt")                                               \
  X(fpGeq, "fp.geq")                                             \
  X(toFp, "to_fp")                                               \
  X(toFpUnsigned, "to_fp_unsigned")                              \
  X(fpToSbv, "fp.to_sbv")                                        \
  X(fpToUbv, "fp.to_ubv")                                        \
  X(strLen, "str.len")                                           \
  X(strConcat, "str.++")                                         \
  X(strAt, "str.at")                                             \
  X(strContains, "str.contains")                                 \
  X(strPrefixof, "str.prefixof")                                 \
  X(strSuffixof, "str.suffixof")                                 \
  X(strIndexof, "str.indexof")                                   \
  X(strReplace, "str.replace")                                   \
  X(strSubstr, "str.substr")                                     \
  X(strFromCode, "str.from_code")                                \
  X(strToCode, "str.to_code")                                    \
  X(intToStr, "int.to.str")

// Each object of this type makes its own atoms, because the field initializers call `Atom` anew.
// In two separately built tables the `not_` fields would both print as not, yet `SameAs` between
// them would be false, so terms must take their operators from `Ops()`. Copying an existing table
// would keep the identities, since only handles are copied. The trailing underscore in names such
// as `not_`, `and_` and `const_` is needed because the bare words are reserved in C++.
struct Operators {
// For the pair fpAdd and "fp.add" this yields a field `fpAdd` initialized with `Atom("fp.add")`,
// whose width of 6 is stored at once. Name and text are separate parameters because many texts,
// such as "=>" or "str.++", are no C++ identifiers. The semicolon belongs in this macro, as the
// list puts no separator between its entries. A text must not be empty, or `Atom` would return the
// empty list.
#define KVX_SMTLIB_MEMBER(member, text) Term member = Atom(text);
  // The list takes the macro's name and expands it once per pair. The helper is undefined right
  // afterwards so that it does not reach the files that include this header; a member name used
  // twice would fail to compile.
  KVX_SMTLIB_OPERATORS(KVX_SMTLIB_MEMBER)
#undef KVX_SMTLIB_MEMBER
};

/// The one table of operator atoms, built on first use.
inline const Operators& Ops() {
  // An inline function's local static is one object for the whole program, so source files that
  // include this header share the same nodes. Being built on first call, it is also ready for
  // constants initialized at namespace scope in other source files, whatever their order.
  static const Operators ops;
  // Returning a reference avoids copying all the handles on each call. A `Term` copied from a
  // field shares ownership of its node and does not depend on the table for it.
  return ops;
}

}  // namespace kelvatrix::model::smtlib::detail
