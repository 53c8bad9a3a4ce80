// Differential test of constant folding against the solver: random operands of every
// width are folded as literals, the same operations are simplified by z3 as bit-vector
// terms, and the bit patterns must agree. All terms go to one z3 run.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "executil/reader.h"
#include "executil/run.h"
#include "mathutil/big_int.h"
#include "model/ast/optimize.h"
#include "model/ast/predefined.h"

namespace kelvatrix::model::ast {
namespace {

using mathutil::BigInt;

// One integer type under test. `bits` and `isUnsigned` shape the solver term while `type` goes
// into the literal, so the three must describe the same type.
struct Width {
  int bits;
  bool isUnsigned;
  Ref<TypePrimitive> type;
};

const std::vector<Width>& Widths() {
  static const std::vector<Width> w = {
      {8, false, TypeInteger8},   {8, true, TypeIntegerUnsigned8},   {16, false, TypeInteger16},
      {16, true, TypeIntegerUnsigned16}, {32, false, TypeInteger32}, {32, true, TypeIntegerUnsigned32},
      {64, false, TypeInteger64}, {64, true, TypeIntegerUnsigned64},
  };
  return w;
}

// The value of a bit pattern in the width's range.
BigInt ValueOf(const BigInt& bits, const Width& w) {
  // At 8 signed bits the pattern 127 stays 127, while 255 is not below 128 and becomes 255 - 256 =
  // -1.
  if (w.isUnsigned || bits < BigInt::Pow2(w.bits - 1)) return bits;
  return bits - BigInt::Pow2(w.bits);
}

// Writes a value as a solver literal. The digit count sets the width of the term, hence the
// padding: 5 at 8 bits is #x05. A negative value relies on the reduction being non-negative: -1 at
// 8 bits has to become 255, #xff.
std::string Hex(const BigInt& value, int bits) {
  BigInt pattern = value.Mod(BigInt::Pow2(bits));
  std::string digits = pattern.Text(16);
  return "#x" + std::string(bits / 4 - digits.size(), '0') + digits;
}

// Random bit patterns, with the edges (0, 1, all ones, the sign bit and its
// neighbours) more often than chance would give them.
class Operands {
 public:
  // The seed is fixed by the test, so a failing operand pair comes back on the next run.
  explicit Operands(uint64_t seed) : rng_(seed) {}
  BigInt Next(int bits) {
    // Shifting a 64-bit one by 64 places is undefined, so the full width gets its mask directly;
    // at 8 bits the mask is 255.
    uint64_t mask = bits == 64 ? ~0ULL : (1ULL << bits) - 1;
    uint64_t top = 1ULL << (bits - 1);
    uint64_t v;
    switch (rng_() % 8) {
      case 0: v = rng_() % 3; break;
      case 1: v = mask - rng_() % 2; break;
      // At 8 bits `top` is 128, so this gives 127, 128 or 129: the largest signed value, the
      // smallest and its neighbour.
      case 2: v = top - 1 + rng_() % 3; break;
      default: v = rng_(); break;
    }
    // The default case draws 64 bits whatever the width, so the mask cuts the value down to the
    // pattern asked for.
    return BigInt::FromUint64(v & mask);
  }

 private:
  std::mt19937_64 rng_;
};

// One operation in two forms, `expression` for the folder and `solverTerm` for z3. Both must be
// built from the same bit patterns, and `bits` is the width at which their results are compared.
struct Term {
  std::string description;
  Ref<Expression> expression;
  std::string solverTerm;
  int bits;  // of the result
};

// Answers are matched to terms by position alone: one command per term goes in, and one line per
// command is expected back in the same order. A run without a result gives an empty list, which
// the caller's size check turns into a failure.
std::vector<std::string> SimplifyAll(const std::vector<Term>& terms) {
  std::string script;
  for (const auto& t : terms) script += "(simplify " + t.solverTerm + ")\n";
  executil::Command cmd;
  cmd.Cmd = {"z3", "-in"};
  cmd.Input = executil::NewStringReader(script);
  cmd.Capture = true;
  executil::RunResult r = executil::Run(cmd);
  // A fatal assertion needs a function returning void, so this one only records the failure and
  // the code goes on to test `r.Result`.
  EXPECT_EQ(r.Err, nullptr) << (r.Err ? r.Err->Text() : "");
  std::vector<std::string> lines;
  if (!r.Result) return lines;
  std::istringstream in(r.Result->StdOut);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void ExpectFoldingMatchesSolver(const std::vector<Term>& terms) {
  std::vector<std::string> answers = SimplifyAll(terms);
  // Stops before the loop, which would otherwise index past the end of `answers` or pair terms
  // with the wrong lines.
  ASSERT_EQ(answers.size(), terms.size());
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const Term& t = terms[i];
    Folding f = Optimize(nullptr, t.expression);
    ASSERT_EQ(f.err, nullptr) << t.description;
    auto l = As<Literal>(f.node);
    // An operation the folder left alone comes back as some other node, which counts as a failure
    // here and not as a skipped term.
    ASSERT_NE(l, nullptr) << t.description << " did not fold";
    auto folded = BigInt::Parse(l->Value, 10);
    ASSERT_TRUE(folded.has_value()) << t.description << ": " << l->Value;
    // Comparing patterns at the result width makes signed and unsigned literals comparable with
    // the solver, which knows no sign: a folded -1 at 8 bits must meet #xff.
    EXPECT_EQ(Hex(*folded, t.bits), answers[i]) << t.description << " folded to " << l->Value;
  }
}

// Takes a bit pattern and not a value: 255 with the signed 8-bit type makes the literal -1, with
// the unsigned one 255.
Ref<Literal> Lit(const Width& w, const BigInt& bits) { return MakeNode<Literal>(w.type, ValueOf(bits, w).Text(10)); }

TEST(FoldingAgainstSolver, ArithmeticAndComplement) {
  Operands next(20261215);
  std::vector<Term> terms;
  struct Op {
    std::string op, signedTerm, unsignedTerm;
  };
  // Only division needs two solver functions; the low bits of a sum, difference or product are the
  // same for signed and unsigned operands.
  const std::vector<Op> binary = {{"+", "bvadd", "bvadd"}, {"-", "bvsub", "bvsub"}, {"*", "bvmul", "bvmul"},
                                  {"/", "bvsdiv", "bvudiv"}};
  for (const Width& w : Widths()) {
    // Eight widths, 60 rounds and up to six terms a round give at most 2880 terms, fewer where a
    // zero divisor is skipped.
    for (int round = 0; round < 60; ++round) {
      BigInt x = next.Next(w.bits), y = next.Next(w.bits);
      for (const Op& op : binary) {
        if (op.op == "/" && y.Sign() == 0) continue;  // a finding, not a fold
        std::string fn = w.isUnsigned ? op.unsignedTerm : op.signedTerm;
        terms.push_back({ValueOf(x, w).Text(10) + " " + op.op + " " + ValueOf(y, w).Text(10) + " at " +
                             w.type->String(),
                         MakeNode<ExpressionBinary>(op.op, Lit(w, x), Lit(w, y)),
                         "(" + fn + " " + Hex(x, w.bits) + " " + Hex(y, w.bits) + ")", w.bits});
      }
      terms.push_back({"~" + ValueOf(x, w).Text(10) + " at " + w.type->String(),
                       MakeNode<ExpressionUnary>("~", Lit(w, x)), "(bvnot " + Hex(x, w.bits) + ")", w.bits});
      // Negation wraps: #x80 negated at 8 bits is #x80 again, so folding the negation of -128 must
      // yield the pattern of -128.
      terms.push_back({"-" + ValueOf(x, w).Text(10) + " at " + w.type->String(),
                       MakeNode<ExpressionUnary>("-", Lit(w, x)), "(bvneg " + Hex(x, w.bits) + ")", w.bits});
    }
  }
  ExpectFoldingMatchesSolver(terms);
}

TEST(FoldingAgainstSolver, IntegerCasts) {
  Operands next(7);
  std::vector<Term> terms;
  for (const Width& from : Widths()) {
    // Covers same-width pairs too, where the pattern stays and only its reading changes: 255
    // unsigned becomes -1 signed at 8 bits.
    for (const Width& into : Widths()) {
      for (int round = 0; round < 12; ++round) {
        BigInt x = next.Next(from.bits);
        std::string term = Hex(x, from.bits);
        // Narrowing keeps the low bits whatever the signs; from 32 to 8 bits the term extracts
        // bits 7 to 0.
        if (into.bits < from.bits) {
          term = "((_ extract " + std::to_string(into.bits - 1) + " 0) " + term + ")";
        } else if (into.bits > from.bits) {
          // The source type picks the extension, not the target: #xff widened to 16 bits is #xffff
          // from the signed type and #x00ff from the unsigned one.
          term = "((_ " + std::string(from.isUnsigned ? "zero_extend " : "sign_extend ") +
                 std::to_string(into.bits - from.bits) + ") " + term + ")";
        }
        terms.push_back({ValueOf(x, from).Text(10) + " from " + from.type->String() + " to " + into.type->String(),
                         MakeNode<ExpressionCast>(Lit(from, x), into.type), term, into.bits});
      }
    }
  }
  ExpectFoldingMatchesSolver(terms);
}

}  // namespace
}  // namespace kelvatrix::model::ast
