// The lengths and chars of constant strings, folded without the solver, against what
// the real solver makes of the script's encoding of the same string: a folded
// condition holds in every model, and its negation in none.

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/ast/values_test_support.h"
#include "solver/z3.h"
#include "strconv/utf16.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/constant_conditions.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/path_test_support.h"
#include "symbolicexecution/smtlibv2_limits.h"
#include "symbolicexecution/smtlibv2_script.h"

namespace kelvatrix::symbolicexecution {
namespace {

namespace ast = model::ast;

using ast::testing::Lit;
using testing::Bin;
using testing::Declare;
// Java's charAt of the string at `index`, as the model library reaches it.
ast::Ref<ast::Expression> CharAt(const ast::Ref<ast::Expression>& s, int index) {
  // The position is not checked here, so callers can also build reads at -1 or just past the end.
  return ast::MakeNode<ast::ExpressionCast>(
      ast::MakeNode<ast::ExpressionIndex>(s, Lit(ast::TypeInteger32, std::to_string(index))),
      ast::TypeCharacterUnsigned16);
}

// Whether the solver finds the path's script with `condition` added satisfiable.
bool Satisfiable(solver::Z3& z3, Path& path, const ast::Ref<ast::Expression>& condition) {
  // The condition is on the path just long enough to render the script. Popping it before anything
  // is checked leaves the path as it was, so the next question is not asked on top of this one.
  path.AddConstraint(condition);
  SMTLibv2TextResult script = SATSMTLibv2(path);
  path.PopConstraint();
  // The text of the error is read only when the expectation fails, so a null error is not
  // dereferenced. The same holds for the solver's error below.
  EXPECT_EQ(script.err, nullptr) << script.err->Text();
  solver::ParsedSolveResult r = z3.SolveSMTLibv2AndParseResult(task::Background(), script.text);
  EXPECT_EQ(r.Err, nullptr) << r.Err->Text();
  return r.Sat;
}

// Each text's length and each of its code units fold to the value the solver holds:
// quotes and a backslash before "u" (which the script's literal escapes), Latin-1,
// a character beyond Latin-1, one beyond U+FFFF (two surrogates) and a lone surrogate.
TEST(ConstantStrings, LengthsAndCharsFoldToTheSolversValues) {
  solver::Z3 z3(60);
  const auto& i32 = ast::TypeInteger32;
  const auto& c16 = ast::TypeCharacterUnsigned16;
  // The backslash in the third text is itself escaped in C++, so the string holds a backslash, a
  // "u" and four digits as separate characters: 9 code units in all. A script that took them for
  // an escape would give a shorter string, and the length check would notice.
  const std::vector<std::string> texts = {
      "01230120", "", "a\"b\\u0041", "\xc3\xa9\xc3\xbf", "\xe2\x82\xac-", "x\xf0\x9f\x98\x80", "\xed\xa0\x80",
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    std::u16string units;
    // Works out the expected code units independently of the folding. Bytes consumed and units
    // produced differ, so the text advances by the width while the count says how many units to
    // append; a character beyond U+FFFF yields two. The assertion ends the test if nothing could
    // be decoded.
    for (std::string_view rest = text; !rest.empty();) {
      strconv::DecodedUnits d = strconv::DecodeUTF16Units(rest);
      ASSERT_GT(d.count, 0);
      units.append(d.units, static_cast<std::size_t>(d.count));
      rest.remove_prefix(d.width);
    }
    // A new path for each text, since the same version names are declared again in each round.
    auto path = Path::NewPath(testing::EngineScope());
    Declare(*path, "s_0", ast::TypeString32WithUCS2, Lit(ast::TypeString32WithUCS2, text));
    auto s = testing::Var("s_0", ast::TypeString32WithUCS2);
    // Lets the length be checked in two ways: through a version declared with it, and directly on
    // the string in the second condition below.
    Declare(*path, "n_0", i32, ast::MakeNode<ast::ExpressionUnary>("len", s));
    std::vector<ast::Ref<ast::Expression>> holding = {
        Bin("==", testing::Var("n_0", i32), Lit(i32, std::to_string(units.size()))),
        Bin("<", ast::MakeNode<ast::ExpressionUnary>("len", s), Lit(i32, std::to_string(units.size() + 1))),
    };
    // One pair of conditions per code unit. For "01230120", position 3 holds the digit 3, so the
    // char is compared with 51. The empty text adds none and is covered by its length alone.
    for (std::size_t i = 0; i < units.size(); ++i) {
      holding.push_back(Bin("==", CharAt(s, static_cast<int>(i)), Lit(c16, std::to_string(units[i]))));
      // A cast of the char to an int, as Java compares a char with an int.
      holding.push_back(Bin("==", ast::MakeNode<ast::ExpressionCast>(CharAt(s, static_cast<int>(i)), i32),
                            Lit(i32, std::to_string(units[i]))));
    }
    for (const auto& condition : holding) {
      SCOPED_TRACE(condition->String());
      EXPECT_EQ(ConstantCondition(*path, condition), true);
      EXPECT_EQ(ConstantCondition(*path, ast::MakeNode<ast::ExpressionUnary>("!", condition)), false);
      EXPECT_TRUE(Satisfiable(z3, *path, condition));
      // This is the stronger half of the comparison. A satisfiable condition shows just that some
      // model agrees with the folded value; an unsatisfiable negation shows that no model
      // disagrees.
      EXPECT_FALSE(Satisfiable(z3, *path, ast::MakeNode<ast::ExpressionUnary>("!", condition)));
    }
    // A position past the end reads no char, and an input's position is unknown.
    const int past = static_cast<int>(units.size());
    // Declared without a value, so the position read through it cannot be known.
    Declare(*path, "k_0", i32, nullptr);
    // Compared with 0 on purpose: folding that treated a missing char as zero would answer true
    // here. No answer is wanted, not false either. For 8 units the positions tried are 8 and -1.
    for (const auto& unknown :
         {Bin("==", CharAt(s, past), Lit(c16, "0")), Bin("==", CharAt(s, -1), Lit(c16, "0")),
          Bin("==", ast::MakeNode<ast::ExpressionCast>(ast::MakeNode<ast::ExpressionIndex>(s, testing::Var("k_0", i32)), c16),
              Lit(c16, "0"))}) {
      EXPECT_EQ(ConstantCondition(*path, unknown), std::nullopt) << unknown->String();
    }
  }
}

// The length and the elements of an array the path made and wrote at constant
// positions fold; an element it never wrote, a position it does not know and an
// array it did not build are the solver's.
TEST(ConstantStrings, ArraysThePathFilledFold) {
  const auto& i32 = ast::TypeInteger32;
  const auto& c16 = ast::TypeCharacterUnsigned16;
  auto chars = ast::MakeNode<ast::TypeArray>();
  chars->Type = c16;
  chars->IndexType = i32;
  auto path = Path::NewPath(testing::EngineScope());
  // An array of three elements, so the valid positions are 0 to 2. Its length is known from this
  // node, but its elements have not been written.
  auto made = ast::MakeNode<ast::Make>();
  made->Type = chars;
  made->Length = Lit(i32, "3");
  Declare(*path, "a_0", chars, ast::MakeNode<ast::ExpressionUnary>("&", made));
  // Builds a write as a value derived from an earlier version of the array; that version itself is
  // left unchanged. A later version thus refers back to the one it was made from.
  auto store = [&](const std::string& array, ast::Ref<ast::Expression> index, ast::Ref<ast::Expression> value) {
    return ast::MakeNode<ast::ExpressionUnary>(
        "&", ast::MakeNode<ArrayStore>(testing::Var(array, chars), std::move(index), std::move(value)));
  };
  // Kept off the path so that the table can propose a_1 repeatedly as a new version.
  auto declaration = [&](const std::string& name, ast::Ref<ast::Expression> value) {
    auto d = ast::MakeNode<ast::StatementDeclaration>();
    d->Name = std::vector<std::string>{name};
    d->Type = std::vector<ast::Ref<ast::Type>>{chars};
    d->Value = std::vector<ast::Ref<ast::Expression>>{std::move(value)};
    return d;
  };
  Declare(*path, "x_0", i32, nullptr);
  Declare(*path, "in_0", chars, nullptr);
  struct Write {
    const char* name;
    ast::Ref<ast::StatementDeclaration> declaration;
    bool keeps;
  } writes[] = {
      {"inside", declaration("a_1", store("a_0", Lit(i32, "0"), Lit(c16, "45"))), true},
      {"at the last position", declaration("a_1", store("a_0", Lit(i32, "2"), Lit(c16, "50"))), true},
      {"past the end", declaration("a_1", store("a_0", Lit(i32, "3"), Lit(c16, "50"))), false},
      {"before the start", declaration("a_1", store("a_0", Lit(i32, "-1"), Lit(c16, "50"))), false},
      {"at an input's position", declaration("a_1", store("a_0", testing::Var("x_0", i32), Lit(c16, "50"))), false},
      {"of an input", declaration("a_1", store("a_0", Lit(i32, "0"), ast::MakeNode<ast::ExpressionCast>(
                                                                      testing::Var("x_0", i32), c16))),
       false},
      {"into an input", declaration("a_1", store("in_0", Lit(i32, "0"), Lit(c16, "50"))), false},
  };
  // With length 3, positions 0 and 2 are accepted while 3 and -1 are refused. The write into in_0
  // is refused even at position 0, because the path did not build that array and cannot tell
  // whether it has an element there.
  for (const auto& w : writes) EXPECT_EQ(DeclaresElementWrite(*path, w.declaration), w.keeps) << w.name;
  auto make = [&](const std::string& name, const ast::Ref<ast::TypeArray>& type, ast::Ref<ast::Expression> length) {
    auto m = ast::MakeNode<ast::Make>();
    m->Type = type;
    m->Length = std::move(length);
    auto d = ast::MakeNode<ast::StatementDeclaration>();
    d->Name = std::vector<std::string>{name};
    d->Type = std::vector<ast::Ref<ast::Type>>{type};
    d->Value = std::vector<ast::Ref<ast::Expression>>{ast::MakeNode<ast::ExpressionUnary>("&", m)};
    return d;
  };
  // An array whose elements are not numbers, used to show that a constant length of 2 is not
  // enough for a made array to be accepted.
  auto strings = ast::MakeNode<ast::TypeArray>();
  strings->Type = ast::TypeString32WithUCS2;
  strings->IndexType = i32;
  // Taken from the function that supplies the script's limit, so the two boundary cases follow the
  // limit if it changes: the limit itself is accepted and one more is refused.
  const uint64_t longest = smtLibv2ArrayLengthLimit(*i32);
  struct Made {
    const char* name;
    ast::Ref<ast::StatementDeclaration> declaration;
    bool keeps;
  } makes[] = {
      {"a constant length", make("b_0", chars, Lit(i32, "26")), true},
      {"the longest array", make("b_0", chars, Lit(i32, std::to_string(longest))), true},
      {"past the longest array", make("b_0", chars, Lit(i32, std::to_string(longest + 1))), false},
      {"an input's length", make("b_0", chars, testing::Var("x_0", i32)), false},
      {"of strings", make("b_0", strings, Lit(i32, "2")), false},
      {"a redeclaration", make("a_0", chars, Lit(i32, "2")), false},
  };
  for (const auto& m : makes) EXPECT_EQ(DeclaresMadeArray(*path, m.declaration), m.keeps) << m.name;

  // Only now do the writes go onto the path. The checks above need a_1 to be undeclared, so these
  // lines must stay below them. The chain writes 45 at position 0, then 50 at position 2, then 48
  // at position 0 again.
  Declare(*path, "a_1", chars, store("a_0", Lit(i32, "0"), Lit(c16, "45")));
  Declare(*path, "a_2", chars, store("a_1", Lit(i32, "2"), Lit(c16, "50")));
  Declare(*path, "a_3", chars, store("a_2", Lit(i32, "0"), Lit(c16, "48")));
  auto a3 = testing::Var("a_3", chars);
  Declare(*path, "k_0", i32, Lit(i32, "2"));
  // Refers to k_0, which is 2, through another kind of node than the plain variables used
  // elsewhere. As a position it has to resolve to 2 and find the 50 written there.
  auto reference = ast::MakeNode<VariableReference>("k", i32, "k_0", 0);
  auto at = [&](const ast::Ref<ast::Expression>& array, ast::Ref<ast::Expression> index) {
    return ast::MakeNode<ast::ExpressionIndex>(array, std::move(index));
  };
  struct Case {
    const char* name;
    ast::Ref<ast::Expression> condition;
    std::optional<bool> want;
  } cases[] = {
      {"the made length", Bin("==", ast::MakeNode<ast::ExpressionUnary>("len", a3), Lit(i32, "3")), true},
      {"the last write", Bin("==", at(a3, Lit(i32, "0")), Lit(c16, "48")), true},
      {"an earlier write", Bin("==", at(a3, Lit(i32, "2")), Lit(c16, "50")), true},
      {"at a reference's position", Bin("==", at(a3, reference), Lit(c16, "50")), true},
      {"an overwritten value", Bin("==", at(a3, Lit(i32, "0")), Lit(c16, "45")), false},
      {"an earlier version", Bin("==", at(testing::Var("a_1", chars), Lit(i32, "0")), Lit(c16, "45")), true},
      {"an element never written", Bin("==", at(a3, Lit(i32, "1")), Lit(c16, "0")), std::nullopt},
      {"an input's position", Bin("==", at(a3, testing::Var("x_0", i32)), Lit(c16, "48")), std::nullopt},
      {"an input array", Bin("==", ast::MakeNode<ast::ExpressionUnary>("len", testing::Var("in_0", chars)), Lit(i32, "0")),
       std::nullopt},
  };
  // The newest write to a position decides: a_3 gives 48 at position 0, while a_1 still gives 45.
  // Position 2 was last written in a_2, so reading it from a_3 has to look past the newest write.
  // The length 3 comes from the array first made, as writes do not change it. Position 1 was not
  // written, so comparing it with 0 has no folded answer.
  for (const auto& c : cases) EXPECT_EQ(ConstantCondition(*path, c.condition), c.want) << c.name;
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
