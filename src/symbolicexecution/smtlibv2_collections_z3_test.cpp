// The collection encodings run by the real solver with the script's preamble: stores
// and appends read back, lookups, string searches and replacements, and the bounds
// of map variables.

#include <gtest/gtest.h>

#include "executil/sigpipe.h"
#include "model/ast/predefined.h"
#include "model/smtlib/commands.h"
#include "model/smtlib/expressions.h"
#include "solver/z3.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/path_test_support.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expression.h"
#include "symbolicexecution/smtlibv2_preamble.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {
namespace {

using ast::MakeNode;
using ast::Ref;
namespace smt = model::smtlib;

Ref<ast::Variable> Var(const std::string& name, const Ref<ast::Type>& t) {
  auto v = MakeNode<ast::Variable>();
  v->Name = name;
  v->Type = t;
  return v;
}
Ref<ast::Literal> I32(const std::string& v) { return MakeNode<ast::Literal>(ast::TypeInteger32, v); }
Ref<ast::Literal> I64(const std::string& v) { return MakeNode<ast::Literal>(ast::TypeInteger64, v); }
Ref<ast::Expression> Un(const std::string& op, const Ref<ast::Expression>& x) {
  return MakeNode<ast::ExpressionUnary>(op, x);
}
Ref<ast::Expression> Bin(const std::string& op, const Ref<ast::Expression>& x, const Ref<ast::Expression>& y) {
  return MakeNode<ast::ExpressionBinary>(op, x, y);
}

// A script under construction: declarations, assertions and named probes whose values
// the solver reports.
class Script {
 public:
  explicit Script(Path& path) : path_(path) {}

  // Registers the variable's type on the same path that Solve later hands to smtLibv2Finish, so a
  // type used in the formula is also known there. The ASSERT macros return from the enclosing
  // function, which is why this and Probe return void while Encode and Solve check with EXPECT.
  void Declare(const Ref<ast::Variable>& v) {
    auto sort = smtLibv2Type(path_, v->Type);
    ASSERT_EQ(sort.err, nullptr) << sort.err->Text();
    ASSERT_EQ(path_.AddType(v->Type), nullptr);
    formula_ += smt::DeclareConstant(smt::Atom(v->Name), sort.sort);
  }
  // A declared slice or map variable that holds an object of its type.
  void DeclareLive(const Ref<ast::Variable>& v) {
    Declare(v);
    formula_ += smt::Assert(smt::List({SMTHasObject, smt::Atom(v->Name)}));
    // Having an object is not enough: the dereferenced value is also constrained to the variable's
    // type, otherwise the solver could pick an object of another sort of content.
    formula_ += smt::Assert(smtLibv2IsType(v->Type, smt::List({SMTDereference, smt::Atom(v->Name)})));
  }
  // v = value.
  void Bind(const Ref<ast::Variable>& v, const Ref<ast::Expression>& value) {
    Declare(v);
    // Encode appends the value's own constraints to formula_ while this right-hand side is being
    // computed, so they land in the script ahead of the equality that relies on them.
    formula_ += smt::Assert(smt::Equals(smt::Atom(v->Name), Encode(value)));
  }
  void Assert(const Ref<ast::Expression>& condition) { formula_ += smt::Assert(Encode(condition)); }
  // A probe of the expression's value, expected to be `want`.
  void Probe(const Ref<ast::Expression>& e, const Ref<ast::Type>& type, const std::string& want) {
    const std::string name = "probe_" + std::to_string(probes_.size());
    auto sort = smtLibv2Type(path_, type);
    ASSERT_EQ(sort.err, nullptr);
    formula_ += smt::DeclareConstant(smt::Atom(name), sort.sort);
    formula_ += smt::Assert(smt::Equals(smt::Atom(name), Encode(e)));
    probes_.push_back({name, want, e->String()});
  }

  solver::ParsedSolveResult Solve() {
    // Works on a copy, so formula_ stays free of solver commands. The order matters: get-value is
    // legal only after check-sat.
    std::string formula = formula_ + smt::CheckSat;
    std::vector<smt::Term> names;
    for (const auto& p : probes_) names.push_back(smt::Atom(p.name));
    // SMT-LIB has no get-value with an empty list, so a script without probes asks for
    // satisfiability alone.
    if (!names.empty()) formula += smt::GetValue(names);
    auto script = smtLibv2Finish(path_, formula, true);
    EXPECT_EQ(script.err, nullptr);
    // Kept for failure messages and for Text(), which is empty until Solve has run.
    text_ = script.text;
    solver::Z3 z3(60);
    return z3.SolveSMTLibv2AndParseResult({}, script.text);
  }
  void ExpectProbes(const solver::ParsedSolveResult& answer) {
    // The streamed message is evaluated only when the assertion fails, so Err is not dereferenced
    // while it is null. Error and satisfiability come first because an answer without a model has
    // no values to compare.
    ASSERT_EQ(answer.Err, nullptr) << answer.Err->Text() << "\n" << text_;
    ASSERT_TRUE(answer.Sat) << text_;
    for (const auto& p : probes_) {
      auto it = answer.Values.find(p.name);
      ASSERT_NE(it, answer.Values.end()) << p.name;
      // The comparison is on the printed text, so an expected bit-vector needs its full width: a
      // 32-bit 5 is #x00000005, not #x5.
      EXPECT_EQ(parser::ItemString(it->second), p.want) << p.what;
    }
  }
  const std::string& Text() const { return text_; }

 private:
  // Returns the term and, as a side effect, writes its constraints to formula_. Callers must
  // therefore call it before they append the assertion that uses the term.
  smt::Term Encode(const Ref<ast::Expression>& e) {
    auto r = smtLibv2Expression(path_, e);
    EXPECT_EQ(r.err, nullptr) << e->String() << ": " << (r.err ? r.err->Text() : "");
    formula_ += r.constraints.Text();
    return r.term;
  }
  struct ProbeItem {
    std::string name, want, what;
  };
  Path& path_;
  std::string formula_;
  std::string text_;
  std::vector<ProbeItem> probes_;
};

class SMTLibv2CollectionsZ3 : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the signal ignored, writing to a solver process that has already gone yields an error
    // instead of ending the test run.
    executil::IgnoreSigpipe();
    path = Path::NewPath(testing::EngineScope());
    // The stash starts out holding an empty record, and the test that builds its own paths sets
    // the same entry on each of them.
    path->SetStash(kStashEnsuredDistinctKeysForMaps, EnsuredDistinctKeysForMaps{});
  }
  PathRef path;
  // Size 0 makes this a slice, whose length is part of its value; the array below has its length
  // in its type.
  const Ref<ast::TypeArray> slice = MakeNode<ast::TypeArray>(ast::TypeInteger32, ast::TypeInteger64, 0);
  const Ref<ast::TypeArray> fixed = MakeNode<ast::TypeArray>(ast::TypeInteger32, ast::TypeInteger64, 4);
  const Ref<ast::TypeMap> map = MakeNode<ast::TypeMap>(ast::TypeInteger32, ast::TypeInteger32);
};

TEST_F(SMTLibv2CollectionsZ3, WhatIsStoredOrAppendedReadsBack) {
  Script script(*path);
  auto s1 = Var("s_1", slice), s2 = Var("s_2", slice), s3 = Var("s_3", slice);
  auto n1 = Var("n_1", slice), n2 = Var("n_2", slice);
  auto a1 = Var("a_1", fixed), a2 = Var("a_2", fixed);
  auto m1 = Var("m_1", map), m2 = Var("m_2", map);
  script.DeclareLive(s1);
  script.Bind(s2, Un("&", MakeNode<ArrayStore>(s1, I64("2"), I32("12345"))));
  script.Bind(s3, Un("&", MakeNode<ast::Append>(s1, std::vector<Ref<ast::Expression>>{I32("111"), I32("222")})));
  // Appending to nil must give a new slice with the element at index 0 and length 1, which the
  // probes of n2 check.
  script.Bind(n1, ast::DefaultNil());
  script.Bind(n2, Un("&", MakeNode<ast::Append>(n1, std::vector<Ref<ast::Expression>>{I32("5")})));
  script.Declare(a1);
  // A fixed array is a plain value, so the store is bound without the "&" that the slice and map
  // stores need to become references.
  script.Bind(a2, MakeNode<ArrayStore>(a1, I64("1"), I32("77")));
  script.DeclareLive(m1);
  script.Bind(m2, Un("&", MakeNode<ArrayStore>(m1, I32("5"), I32("4242"))));
  const auto i32 = ast::TypeInteger32, i64 = ast::TypeInteger64, b = ast::TypeBoolean;
  // Expected values are the stored decimals in hexadecimal: 12345 is 3039, 111 is 6f, 222 is de,
  // 77 is 4d and 4242 is 1092.
  script.Probe(MakeNode<ast::ExpressionIndex>(s2, I64("2")), i32, "#x00003039");
  // The length of s1 is left to the solver, so the appended elements are addressed relative to it:
  // 111 sits at len(s1) and 222 one further.
  script.Probe(MakeNode<ast::ExpressionIndex>(s3, Un("len", s1)), i32, "#x0000006f");
  script.Probe(MakeNode<ast::ExpressionIndex>(s3, Bin("+", Un("len", s1), I64("1"))), i32, "#x000000de");
  script.Probe(Bin("==", Un("len", s3), Bin("+", Un("len", s1), I64("2"))), b, "true");
  script.Probe(MakeNode<ast::ExpressionIndex>(n2, I64("0")), i32, "#x00000005");
  script.Probe(Un("len", n2), i64, "#x0000000000000001");
  script.Probe(MakeNode<ast::ExpressionIndex>(a2, I64("1")), i32, "#x0000004d");
  script.Probe(MakeNode<ast::ExpressionIndex>(m2, I32("5")), i32, "#x00001092");
  script.Probe(Bin("exists-key", m2, I32("5")), b, "true");
  auto literal = MakeNode<ast::LiteralComposite>();
  literal->Type = map;
  literal->Values = std::vector<Ref<ast::Expression>>{MakeNode<ast::ExpressionKeyValue>(I32("1"), I32("2")),
                                                      MakeNode<ast::ExpressionKeyValue>(I32("3"), I32("4"))};
  script.Probe(Un("len", literal), i32, "#x00000002");
  script.Probe(Bin("exists-key", literal, I32("2")), b, "false");
  script.Probe(MakeNode<ast::ExpressionIndex>(literal, I32("3")), i32, "#x00000004");
  auto ucs = ast::TypeString32WithUCS2;
  // Not found is -1, which is all ones in 32 bits.
  script.Probe(MakeNode<ast::ExpressionIndexOf>(MakeNode<ast::Literal>(ucs, "abc"), MakeNode<ast::Literal>(ucs, "z"), nullptr),
               ast::TypeInteger32, "#xffffffff");
  // The search starts at index 3, so the "c" at index 2 is passed over and the one at 5 is
  // reported.
  script.Probe(MakeNode<ast::ExpressionIndexOf>(MakeNode<ast::Literal>(ucs, "abcabc"),
                                                MakeNode<ast::Literal>(ast::TypeCharacterUnsigned8, "'c'"), I32("3")),
               ast::TypeInteger32, "#x00000005");
  // A count of -1 sets no limit: all three occurrences are replaced.
  script.Probe(MakeNode<ast::ExpressionReplace>(MakeNode<ast::Literal>(ucs, "banana"),
                                                MakeNode<ast::Literal>(ast::TypeCharacterUnsigned8, "'a'"),
                                                MakeNode<ast::Literal>(ast::TypeCharacterUnsigned8, "'o'"), I64("-1")),
               ucs, "\"bonono\"");
  script.ExpectProbes(script.Solve());
}

// Java's chars above 255 in and out of its strings, with the Unicode characters the
// script asks for: a char made text keeps its whole 16-bit code (surrogates
// included), a char read from a string is its code unit, and searches and
// replacements take whole code units.
TEST_F(SMTLibv2CollectionsZ3, JavaCharsAbove255ReachStringsWhole) {
  Script script(*path);
  const auto& ucs = ast::TypeString32WithUCS2;
  const auto& c16 = ast::TypeCharacterUnsigned16;
  auto text = [&](const std::string& v) { return MakeNode<ast::Literal>(ucs, v); };
  auto code = [&](const std::string& v) { return MakeNode<ast::Literal>(c16, v); };
  // The codes sit on the edges: 255 is the last that fits a byte and 256 the first that does not,
  // 55296 and 57343 are the ends of the surrogate range, and 65535 is the largest 16-bit code.
  const std::pair<const char*, const char*> codes[] = {
      {"256", "\"\\u{100}\""},      {"20013", "\"\\u{4e2d}\""}, {"55296", "\"\\u{d800}\""},
      {"57343", "\"\\u{dfff}\""},   {"65535", "\"\\u{ffff}\""}, {"255", "\"\\u{ff}\""},
  };
  for (const auto& [value, want] : codes) {
    auto c = Var(std::string("c_") + value, c16);
    script.Bind(c, code(value));
    script.Probe(MakeNode<ast::ExpressionConvert>(c, ucs), ucs, want);
  }
  // "a中\ud800": the text holds the lone surrogate in its three-byte form.
  auto t = Var("t_0", ucs);
  script.Bind(t, text("a\xe4\xb8\xad\xed\xa0\x80"));
  // Index 0 is the "a", so the two wide characters are at 1 and 2 although they take three bytes
  // each in the literal.
  for (const auto& [index, want] : {std::pair{"1", "#x4e2d"}, std::pair{"2", "#xd800"}}) {
    script.Probe(MakeNode<ast::ExpressionCast>(MakeNode<ast::ExpressionIndex>(t, I32(index)), c16), c16, want);
  }
  // U+1F600 is one character of four bytes here but a surrogate pair in UTF-16, hence length 2.
  script.Probe(Un("len", text("\xf0\x9f\x98\x80")), ast::TypeInteger32, "#x00000002");
  script.Probe(MakeNode<ast::ExpressionIndexOf>(t, code("'\xe4\xb8\xad'"), nullptr), ast::TypeInteger32, "#x00000001");
  // U+4E2D and U+002D share their low byte.
  script.Probe(MakeNode<ast::ExpressionIndexOf>(text("-"), code("'\xe4\xb8\xad'"), nullptr), ast::TypeInteger32,
               "#xffffffff");
  script.Probe(MakeNode<ast::ExpressionReplace>(text("\xe4\xb8\xad-\xe4\xb8\xad"), code("'\xe4\xb8\xad'"),
                                                code("'\xe6\x96\x87'"), I64("-1")),
               ucs, "\"\\u{6587}-\\u{6587}\"");
  // Comparing low bytes alone would take the "-" (2D) for U+4E2D and give "axb"; the text must
  // stay as it is.
  script.Probe(MakeNode<ast::ExpressionReplace>(text("a-b"), code("'\xe4\xb8\xad'"), code("'x'"), I64("-1")), ucs,
               "\"a-b\"");
  // Encoding the wide characters above sets this flag on the path, so it can be checked before the
  // solver runs. The option in the script text can be checked only after Solve has filled it.
  EXPECT_TRUE(path->unicodeCharacters);
  script.ExpectProbes(script.Solve());
  EXPECT_TRUE(script.Text().starts_with(solver::UnicodeCharactersOption)) << script.Text();
}

// The length is asserted from outside, so an unsatisfiable answer shows that the encoding itself
// forbids that many keys: 33 exceeds the bound of 32, and a bool key has only two values.
TEST_F(SMTLibv2CollectionsZ3, MapVariablesHoldAtMostAsManyKeysAsTheBoundAndTheirKeySort) {
  auto bools = MakeNode<ast::TypeMap>(ast::TypeBoolean, ast::TypeInteger32);
  struct Case {
    std::string what;
    Ref<ast::TypeMap> type;
    std::string length;
    bool sat;
  };
  const std::vector<Case> cases = {
      {"32 keys", map, "32", true}, {"bool keys, both", bools, "2", true},
      {"33 keys", map, "33", false}, {"bool keys, three", bools, "3", false}};
  // The satisfiable cases share one run; each unsatisfiable one needs its own.
  std::vector<std::vector<Case>> runs = {{cases[0], cases[1]}, {cases[2]}, {cases[3]}};
  for (const auto& run : runs) {
    auto p = Path::NewPath(testing::EngineScope());
    p->SetStash(kStashEnsuredDistinctKeysForMaps, EnsuredDistinctKeysForMaps{});
    Script script(*p);
    for (std::size_t i = 0; i < run.size(); ++i) {
      auto m = Var("m" + std::to_string(i) + "_1", run[i].type);
      script.DeclareLive(m);
      script.Assert(Bin("==", Un("len", m), I32(run[i].length)));
    }
    auto answer = script.Solve();
    ASSERT_EQ(answer.Err, nullptr) << answer.Err->Text() << "\n" << script.Text();
    // Reading the first case's expectation is enough because a run never mixes satisfiable and
    // unsatisfiable cases.
    EXPECT_EQ(answer.Sat, run.front().sat) << run.front().what << "\n" << script.Text();
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
