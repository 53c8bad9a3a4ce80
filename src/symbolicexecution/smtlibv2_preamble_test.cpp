/*
 * Checks the generated preamble in three ways: fragments of the script text, complete golden
 * scripts, and the answers of the real solver. Most tests declare arguments on the fixture's path,
 * which registers their types, and then take the script from it. The replacement tests go further:
 * they cut the script before its last check, append assertions of their own and run Z3 on the
 * result.
 */
#include "symbolicexecution/smtlibv2_preamble.h"

#include <gtest/gtest.h>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "symbolicexecution/smtlibv2_limits.h"
#include "symbolicexecution/smtlibv2_symbol.h"
#include "symbolicexecution/smtlibv2_script_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

using testing::Class;
using testing::Declaration;
using testing::EngineScope;
using testing::ExpectGolden;
using testing::ExpectSolverAnswers;
using testing::Field;
using testing::FixedArray;
using testing::Map;
using testing::Reference;
using testing::Slice;

using SMTLibv2PreambleTest = testing::SMTLibv2PathTest;

TEST_F(SMTLibv2PreambleTest, EnumDeclarationsComeFirstWithSortedConstructors) {
  auto e = ast::MakeNode<ast::TypeEnum>();
  e->Name = "Color";
  // The enumerators are given as Red, Blue but expected as Blue, Red: the std::map orders them by
  // name, which keeps the script stable.
  e->Enumerators = std::map<std::string, ast::Ref<ast::Expression>>{{"Red", nullptr}, {"Blue", nullptr}};
  path->scope.AddGlobal("Color", e);
  argument("c_0", Reference("Color"));
  std::string text = script();
  EXPECT_TRUE(text.starts_with("(declare-datatypes ((@EColor 0)) (((@EColor@eBlue) (@EColor@eRed))))\n\n"
                               "(set-option :produce-models true)\n"))
      << text;
  // The enum is not used bare inside `Any`: a constructor for the type wraps it in a variant
  // field.
  EXPECT_NE(text.find("((invalidAny) (@TColor (@TColor.variant @EColor)))"), std::string::npos) << text;
  ExpectSolverAnswers(text);
}

TEST_F(SMTLibv2PreambleTest, SizeLimitsOfDynamicArraysFollowTheirIndexType) {
  argument("a_0", Slice(ast::TypeInteger32, ast::TypeInteger32));
  argument("b_0", Slice(ast::TypeInteger32, ast::TypeInteger8));
  std::string text = script();
  // An int32 index is capped at 511 (#x1FF), far below its range, while an int8 index may use all
  // of its non-negative range up to 127 (#x7F). Both literals have the width of the index type.
  EXPECT_NE(text.find("(bvule (@Slice_int32_int32.slice-length slice) #x000001FF)"), std::string::npos) << text;
  EXPECT_NE(text.find("(bvule (@Slice_int8_int32.slice-length slice) #x7F)"), std::string::npos) << text;
  // Only arrays of arrays ask the solver for eager constructor splits.
  EXPECT_EQ(text.find("dt_lazy_splits"), std::string::npos) << text;
  ExpectSolverAnswers(text);
}

TEST_F(SMTLibv2PreambleTest, NestedSlicesAreCheckedInnermostFirst) {
  argument("a_0", Slice(Slice(ast::TypeInteger64)));
  std::string text = script();
  ExpectGolden("nested_slices", text);
  ExpectSolverAnswers(text);
}

TEST_F(SMTLibv2PreambleTest, FixedSizeArraysHoldingSlicesCheckTheirElements) {
  // A fixed-size array directly over slices is accepted; one more slice around it is refused, as
  // the test on unsupported types shows.
  argument("a_0", FixedArray(3, Slice(ast::TypeInteger64)));
  std::string text = script();
  ExpectGolden("fixed_arrays_of_slices", text);
  ExpectSolverAnswers(text);
}

// The solver refuses arrays of arrays of pointers inside its datatypes, so no script
// can hold a slice of fixed-size arrays of slices or a map keyed by pointers.
TEST_F(SMTLibv2PreambleTest, TypesTheDatatypesCannotHoldAreUnsupported) {
  for (const auto& type : std::vector<ast::Ref<ast::Type>>{Slice(FixedArray(3, Slice(ast::TypeInteger64))),
                                                           Map(Slice(ast::TypeInteger64), ast::TypeInteger64)}) {
    // A new path for each type, so that the error of the first cannot stand in for the second.
    auto p = Path::NewPath(EngineScope());
    p->AddConstraint(Declaration("a_0", type));
    SMTLibv2TextResult r = SMTLibv2(*p, {});
    // The check also fails when there is no error at all, so the message must not dereference a
    // null one.
    EXPECT_TRUE(ContainsError(r.err, ErrUnsupportedType)) << (r.err ? r.err->Text() : "no error");
    // A failed script yields no partial text.
    EXPECT_EQ(r.text, "");
  }
}

TEST_F(SMTLibv2PreambleTest, ExistsKeyFunctionsOnePerKeySortInIdentifierOrder) {
  auto byString = Map(ast::TypeString64WithUTF8, ast::TypeInteger32);
  auto byInt = Map(ast::TypeInteger32, ast::TypeInteger32);
  // Differs from byInt only in its value type. Both have the same key sort, so three maps need
  // just two definitions, and the int32 one tells its two maps apart by constructor.
  auto byInt2 = Map(ast::TypeInteger32, ast::TypeBoolean);
  argument("m_0", byString);
  argument("n_0", byInt);
  argument("o_0", byInt2);
  path->addMapThatRequiresExistsKey(byString);
  path->addMapThatRequiresExistsKey(byInt);
  path->addMapThatRequiresExistsKey(byInt2);
  std::string text = script();
  ExpectGolden("exists_key", text);
  ExpectSolverAnswers(text);
}

TEST_F(SMTLibv2PreambleTest, StringReplacementFunctions) {
  argument("s_0", ast::TypeString64WithUTF8);
  // Set by hand, since no replacement is encoded on this path; the flag alone makes the preamble
  // define the functions.
  path->hasReplaceConstraint = true;
  std::string text = script();
  ExpectGolden("string_replacement", text);
  ExpectSolverAnswers(text);
  // Equal characters leave a string as it is; others are replaced everywhere.
  SMTLibv2TextResult sat = SATSMTLibv2(*path);
  ASSERT_EQ(sat.err, nullptr);
  // Dropping the final check leaves the declarations and constraints in place for the assertion
  // that follows.
  std::string check = sat.text.substr(0, sat.text.rfind("(check-sat)"));
  // The expected facts are asserted negated, so an unsatisfiable answer proves them. For the first
  // one this covers every value of s_0, not just an example.
  check += "(assert (not (and (= (replace-all-characters-in-string s_0 #x61 #x61) s_0)"
           " (= (replace-all-characters-in-string \"abca\" #x61 #x62) \"bbcb\"))))\n(check-sat)\n";
  solver::ParsedSolveResult r = solver::Z3(60).SolveSMTLibv2AndParseResult({}, check);
  EXPECT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_FALSE(r.Sat);
}

TEST_F(SMTLibv2PreambleTest, TextReplacementFunction) {
  argument("s_0", ast::TypeString32WithUCS2);
  path->hasTextReplaceConstraint = true;
  SMTLibv2TextResult sat = SATSMTLibv2(*path);
  ASSERT_EQ(sat.err, nullptr);
  const std::string prefix = sat.text.substr(0, sat.text.rfind("(check-sat)"));
  // Left to right without overlap, as Java's replace; an empty text leaves the string.
  std::string check = prefix + "(assert (not (and";
  // Each entry holds the three arguments, the closing parenthesis of the call and the expected
  // result. In order: a match formed by joining the remains is kept, overlapping matches count
  // once from the left, inserted text is not replaced again, an empty search text changes nothing,
  // and several matches are all replaced.
  for (const char* c : {"\"aabb\" \"ab\" \"\") \"ab\"", "\"aaa\" \"aa\" \"b\") \"ba\"",
                        "\"xax\" \"x\" \"xx\") \"xxaxx\"", "\"abc\" \"\" \"-\") \"abc\"",
                        "\"abcabc\" \"bc\" \"X\") \"aXaX\""}) {
    check += std::string(" (= (replace-all-texts-in-string ") + c + ")";
  }
  check += ")))\n(check-sat)\n";
  solver::ParsedSolveResult r = solver::Z3(60).SolveSMTLibv2AndParseResult({}, check);
  EXPECT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_FALSE(r.Sat);
  // A removal the solver has to invert: two matches taken out of a short string.
  std::string removal = prefix + "(assert (< (str.len s_0) 8))\n"
                                 "(assert (= (str.len (replace-all-texts-in-string s_0 \"ab\" \"\")) (- (str.len s_0) 4)))\n"
                                 "(check-sat)\n";
  r = solver::Z3(60).SolveSMTLibv2AndParseResult({}, removal);
  EXPECT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_TRUE(r.Sat);
}

TEST_F(SMTLibv2PreambleTest, NamesOfTheUsersCodeAreQuotedWhereTheyAreNoSymbols) {
  // The literal is split before the "e" because a hex escape takes in every hex digit that follows
  // it. Angle brackets, commas and non-ASCII letters are not allowed in a plain SMT-LIB symbol.
  Class(path->scope, "Box<int32,string22>", {Field("gr\xC3\xB6\xC3\x9F" "e", ast::TypeInteger8)});
  argument("caf\xC3\xA9_0", ast::MakeNode<ast::TypePointer>(Reference("Box<int32,string22>")));
  std::string text = script();
  // The bars enclose the whole symbol, including the field name joined to the type name.
  EXPECT_NE(text.find("(|@TBox<int32,string22>| (|@TBox<int32,string22>.gr\xC3\xB6\xC3\x9F" "e| (_ BitVec 8)))"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("(|type-constraints-@TBox<int32,string22>| (* |caf\xC3\xA9_0|))"), std::string::npos) << text;
  ExpectSolverAnswers(text);

  auto refused = Path::NewPath(EngineScope());
  // A bar would end the quoted symbol early and SMT-LIB has no escape for it, so such a name must
  // be refused.
  Class(refused->scope, "a|b", {});
  refused->AddConstraint(Declaration("x_0", ast::MakeNode<ast::TypePointer>(Reference("a|b"))));
  SMTLibv2TextResult r = SMTLibv2(*refused, {});
  EXPECT_TRUE(ContainsError(r.err, ErrUnquotableSymbol)) << (r.err ? r.err->Text() : "no error");
  EXPECT_EQ(r.text, "");
}

TEST_F(SMTLibv2PreambleTest, ClassesDispatchToSubtypesAndConstrainTheirFields) {
  Class(path->scope, "Shape", {Field("kind", ast::TypeInteger8)});
  Class(path->scope, "Named", {}, {}, true);
  Class(path->scope, "Square", {Field("side", ast::TypeInteger32), Field("label", Reference("Named"))},
        {ast::MakeNode<ast::TypePointer>(Reference("Shape"))});
  Class(path->scope, "Circle", {Field("items", Slice(ast::TypeInteger32))}, {ast::MakeNode<ast::TypePointer>(Reference("Shape"))});
  // Declared as the base class, so its constraints must cover Square and Circle as well; the other
  // two arguments have the subclasses as static types.
  argument("s_0", ast::MakeNode<ast::TypePointer>(Reference("Shape")));
  argument("q_0", ast::MakeNode<ast::TypePointer>(Reference("Square")));
  argument("c_0", ast::MakeNode<ast::TypePointer>(Reference("Circle")));
  std::string text = script();
  ExpectGolden("subtypes_and_fields", text);
  ExpectSolverAnswers(text);
}

// An interface's value is an object of its own datatype (a mock's) or of a class
// below it with that class's constraints, never an object of any type: a case that
// always held hid the classes' constraints and stalled z3 on a String as Serializable.
TEST_F(SMTLibv2PreambleTest, AnInterfaceDispatchesToTheClassesBelowIt) {
  Class(path->scope, "Root", {});
  Class(path->scope, "Sized", {}, {ast::MakeNode<ast::TypePointer>(Reference("Root"))}, true);
  auto text = Class(path->scope, "Text", {Field("size", ast::TypeInteger32), Field("items", Slice(ast::TypeInteger32))},
                    {ast::MakeNode<ast::TypePointer>(Reference("Root"))});
  // Text is below Root twice: directly as its base, and through Sized, which has Root as base too.
  // No argument has the type Sized, so it enters the script only by way of the others.
  text->Implements = std::vector<ast::Ref<ast::Type>>{Reference("Sized")};
  argument("r_0", ast::MakeNode<ast::TypePointer>(Reference("Root")));
  argument("t_0", ast::MakeNode<ast::TypePointer>(Reference("Text")));
  std::string written = script();
  ExpectGolden("interface_and_implementers", written);
  ExpectSolverAnswers(written);
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
