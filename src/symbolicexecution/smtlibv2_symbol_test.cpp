/*
 * Checks the quoting of names as symbols, first on the text alone and then against the real
 * solver. The text cases cover bare, quoted and refused names and the way back to the name. The
 * solver case sends a script built from such symbols and looks up the answers by the unquoted
 * names.
 */
#include "symbolicexecution/smtlibv2_symbol.h"

#include <gtest/gtest.h>

#include "model/errors/compound_error.h"
#include "model/smtlib/commands.h"
#include "model/smtlib/expressions.h"
#include "solver/z3.h"

namespace kelvatrix::symbolicexecution {
namespace {

using model::smtlib::Atom;

TEST(SMTLibv2Symbol, QuotesWhatIsNoSimpleSymbol) {
  struct Case {
    const char* name;
    const char* atom;
  } cases[] = {
      {"s_0", "s_0"},
      {"@o_0", "@o_0"},
      {"@TPoint.@x", "@TPoint.@x"},
      {"is-valid-array-@Slice_int64_int64", "is-valid-array-@Slice_int64_int64"},
      {"café_0", "|café_0|"},
      {"@TBox<int32,string22>", "|@TBox<int32,string22>|"},
      {"@TBox[int]", "|@TBox[int]|"},
      {"a b", "|a b|"},
      {"0x", "|0x|"},
      {"let", "|let|"},
      {"_", "|_|"},
      {"as", "|as|"},
  };
  // Both directions are checked: let must become |let| and come back as let.
  for (const auto& c : cases) {
    SMTLibv2SymbolResult r = SMTLibv2Symbol(c.name);
    ASSERT_EQ(r.Err, nullptr) << c.name;
    EXPECT_EQ(r.Symbol.Value(), c.atom);
    EXPECT_EQ(SMTLibv2SymbolName(r.Symbol), c.name);
  }
}

TEST(SMTLibv2Symbol, RefusesNamesNoSymbolCanHold) {
  for (const char* name : {"a|b", "a\\b", ""}) {
    SMTLibv2SymbolResult r = SMTLibv2Symbol(name);
    EXPECT_TRUE(ContainsError(r.Err, ErrUnquotableSymbol)) << name;
  }
}

// The solver takes the quoted names, answers them with bars, and the answer reader
// gives them back as the names themselves.
TEST(SMTLibv2Symbol, RoundTripsThroughTheSolver) {
  using namespace model::smtlib;
  const std::string type = "@TBox<int32,string22>";
  // let_0 and plain_0 go out bare, since a reserved word counts only as the whole name; the other
  // four need bars.
  const char* names[] = {"café_0", "a b_0", "let_0", "x[0]_0", "plain_0", "0lead_0"};
  std::string script = SetOption(Atom(":produce-models"), True);
  script += DeclareDatatypes(List({List({Atom("Any"), Atom("0")})}),
                             List({List({List({SMTLibv2SymbolOf(type), List({SMTLibv2SymbolOf(type + ".f"),
                                                                              TypeBitVector(8)})})})}));
  std::vector<Term> asked;
  for (const char* n : names) {
    Term s = SMTLibv2SymbolOf(n);
    script += DeclareConstant(s, Atom("Any"));
    // The prefix is joined before quoting, so the bars enclose the whole tester name:
    // |is-@TBox<int32,string22>|.
    script += Assert(List({SMTLibv2SymbolOf("is-" + type), s}));
    asked.push_back(s);
  }
  script += CheckSat + GetValue(asked) + GetModel;
  solver::Z3 z3(60);
  solver::ParsedSolveResult r = z3.SolveSMTLibv2AndParseResult({}, script);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text() << "\n" << script;
  ASSERT_TRUE(r.Sat);
  for (const char* n : names) {
    auto it = r.Values.find(n);
    ASSERT_NE(it, r.Values.end()) << n;
    ASSERT_TRUE(it->second.IsList()) << n;
    // A value of the datatype is its constructor applied to a field, so the first element is the
    // constructor's name, expected here without bars.
    EXPECT_EQ(it->second[0].Text(), type) << n;
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
