/*
 * Checks which constructors and methods are chosen to give an object's fields their wanted values.
 * Each test builds a small class, runs the analyzer on it and queries the analysis, mostly through
 * the fixture's helpers. The selection writes its outcome into two state maps that live as long as
 * the fixture, so a test that selects again for a new case must clear them first. Expected choices
 * follow from a score: fields a call can set minus fields it spoils.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/ast/getter_setter_analyzer.h"
#include "model/ast/getter_setter_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing::gettersetter;

class SetterSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    a = Field("a", TypeInteger64);
    b = Field("b", TypeInteger64);
    c = Field("c", TypeInteger64);
  }
  // Puts the three fields before the methods, so field order is a, b, c, and adds the class to the
  // scope before analysing it.
  std::shared_ptr<const GetterSetterAnalysisOfStruct> Analyze(std::vector<Ref<Declaration>> methods) {
    std::vector<Ref<Declaration>> members{a, b, c};
    members.insert(members.end(), methods.begin(), methods.end());
    auto cls = ClassOf("C", members);
    scope.AddDeclaration(cls);
    auto [r, err] = analyzer.AnalyzeTypeStruct(cls);
    EXPECT_EQ(err, nullptr) << (err ? err->Text() : "");
    return r;
  }
  // Passes no zero values, so a call that assigns a field with no wanted value spoils it. The
  // names returned carry the class, as in `C//setA`.
  std::vector<std::string> Chosen(const GetterSetterAnalysisOfStruct& an, const FieldMap<Ref<Expression>>* values,
                                  int64_t filter) {
    auto [calls, err] = an.SettersForMembers(scope, values, nullptr, setState, undetermined, filter);
    EXPECT_EQ(err, nullptr);
    std::vector<std::string> names;
    for (const auto& call : calls) names.push_back(call.Function->Name);
    return names;
  }
  // Assigns the parameter without any conversion, so such a setter can deliver whatever value is
  // wanted.
  static Ref<Function> Setter(const std::string& name, const std::string& field) {
    return Method("C", name, {Param("v", TypeInteger64)}, Body({Assign(ThisField(field), GsId("v"))}));
  }

  Scope scope = Scope::NewScope();
  // Initialised from `scope`, which therefore has to be declared above it.
  GetterSetterAnalyzer analyzer{scope};
  Ref<Variable> a, b, c;
  FieldMap<bool> setState, undetermined;
};

TEST_F(SetterSelection, ConstructorsOnlyOneTheBestScored) {
  auto ab = Constructor("C", "C_ab", {Param("x", TypeInteger64), Param("y", TypeInteger64)},
                        Body({Assign(ThisField("a"), GsId("x")), Assign(ThisField("b"), GsId("y"))}));
  auto aOnly = Constructor("C", "C_a", {Param("x", TypeInteger64)}, Body({Assign(ThisField("a"), GsId("x"))}));
  auto none = Constructor("C", "C_none", {}, Body({}));
  auto an = Analyze({ab, aOnly, none, Setter("setC", "c")});

  FieldMap<Ref<Expression>> wantAB;
  wantAB[a] = IntLit("1");
  wantAB[b] = IntLit("2");
  // C_ab scores 2, C_a 1 and C_none 0. setC is filtered out as a method.
  EXPECT_EQ(Chosen(*an, &wantAB, SettersFilterConstructors), std::vector<std::string>{"C//C_ab"});
  EXPECT_TRUE(*setState.Find(a.raw()));
  EXPECT_TRUE(*setState.Find(b.raw()));

  // Only a wanted: C_ab spoils b (no wanted value), so C_a wins.
  setState = {};
  undetermined = {};
  FieldMap<Ref<Expression>> wantA;
  wantA[a] = IntLit("1");
  // C_ab now sets a but spoils b, 1 - 1 = 0, against 1 for C_a.
  EXPECT_EQ(Chosen(*an, &wantA, SettersFilterConstructors), std::vector<std::string>{"C//C_a"});

  // Present but empty: the constructor that assigns the fewest fields, then the fewest parameters.
  setState = {};
  undetermined = {};
  FieldMap<Ref<Expression>> empty;
  // With nothing wanted, each assignment counts against a constructor: C_ab scores -2, C_a -1 and
  // C_none 0, so the score alone decides.
  EXPECT_EQ(Chosen(*an, &empty, SettersFilterConstructors), std::vector<std::string>{"C//C_none"});

  // Null member values: nothing, whatever the filter.
  for (int64_t filter : {0, 1, 2, 3}) EXPECT_TRUE(Chosen(*an, nullptr, filter).empty());

  // The same filter value that passes with null member values is an error once values are present.
  auto [calls, err] = an->SettersForMembers(scope, &wantA, nullptr, setState, undetermined, SettersFilterNone);
  auto ie = std::dynamic_pointer_cast<const InternalError>(err);
  ASSERT_NE(ie, nullptr);
  EXPECT_EQ(ie->Err, ErrExactlyOneArgumentAllowed);
  EXPECT_EQ(ie->Err->Text(), "exactly one argument is required");
}

TEST_F(SetterSelection, MethodsStopWhenEverythingIsSet) {
  auto setA = Setter("setA", "a");
  auto setB = Setter("setB", "b");
  auto setNothingWanted = Setter("setC", "c");
  auto unknownB = Method("C", "mixB", {Param("v", TypeInteger64)},
                         Body({Assign(ThisField("b"), MakeNode<ExpressionBinary>("+", GsId("v"), IntLit("1"))),
                               Assign(ThisField("a"), GsId("v"))}));
  auto an = Analyze({setA, setB, setNothingWanted, unknownB});

  FieldMap<Ref<Expression>> want;
  want[a] = IntLit("1");
  want[b] = IntLit("2");
  auto chosen = Chosen(*an, &want, SettersFilterMethods);
  // setA and setB score 1 each, mixB 0 and setC -1 (it would spoil c); after setA and
  // setB nothing is left.
  std::sort(chosen.begin(), chosen.end());
  EXPECT_EQ(chosen, (std::vector<std::string>{"C//setA", "C//setB"}));
  EXPECT_TRUE(*setState.Find(a.raw()));
  EXPECT_TRUE(*setState.Find(b.raw()));
  // mixB is never reached, because nothing is left after the two setters, so a and b stay set and
  // only c is reported.
  EXPECT_TRUE(an->FieldsNotAbleToSet(setState, undetermined).size() == 1u);  // c: has a setter, not set

  // A setter that gives b an unknown value leaves b undetermined when nothing sets it later.
  setState = {};
  undetermined = {};
  // A second analyzer on the same scope, for a class whose only method sets a and spoils b.
  auto an2 = GetterSetterAnalyzer(scope);
  auto onlyMix = ClassOf("M", {Field("a", TypeInteger64), Field("b", TypeInteger64),
                               Method("M", "mixB", {Param("v", TypeInteger64)},
                                      Body({Assign(ThisField("b"), MakeNode<ExpressionBinary>("+", GsId("v"), IntLit("1"))),
                                            Assign(ThisField("a"), GsId("v"))}))});
  scope.AddDeclaration(onlyMix);
  auto [m, err] = an2.AnalyzeTypeStruct(onlyMix);
  ASSERT_EQ(err, nullptr);
  FieldMap<Ref<Expression>> wantM;
  // Index 0 is a and index 1 is b, following the declaration; b has no wanted value.
  wantM[m->VariableIndex[0]] = IntLit("1");
  auto [calls, err2] = m->SettersForMembers(scope, &wantM, nullptr, setState, undetermined, SettersFilterMethods);
  ASSERT_EQ(err2, nullptr);
  // mixB scores 1 - 1 = 0 and is still chosen: a method needs a settable field, not a positive
  // score.
  ASSERT_EQ(calls.size(), 1u);
  // The spoiled field is recorded in both maps, as undetermined and as not set, although nobody
  // asked for a value for it.
  EXPECT_TRUE(*undetermined.Find(m->VariableIndex[1].raw()));
  EXPECT_FALSE(*setState.Find(m->VariableIndex[1].raw()));
}

TEST_F(SetterSelection, ConvertingParameters) {
  // this.a = (int64) v with v an int8: 5 passes through, 300 does not; null does not
  // come out of an integer cast.
  auto narrow = Method("C", "setNarrow", {Param("v", TypeInteger8)},
                       Body({Assign(ThisField("a"), MakeNode<ExpressionCast>(GsId("v"), TypeInteger64))}));
  auto literal = Method("C", "setLiteral", {}, Body({Assign(ThisField("b"), IntLit("4"))}));
  auto convertedLiteral = MakeNode<ExpressionCast>(NewLiteralInteger(TypeInteger32, "4"), TypeInteger64);
  auto fixed = Method("C", "setFixed", {}, Body({Assign(ThisField("c"), convertedLiteral)}));
  auto an = Analyze({narrow, literal, fixed});
  // The indexes rely on the analysis listing the methods in the order they were declared.
  const SetterCall& n = an->AnalyzedMethods[0];
  const SetterCall& l = an->AnalyzedMethods[1];
  const SetterCall& f = an->AnalyzedMethods[2];
  // The rows for `n` cover the round trip through int8, then a wanted value that is neither
  // literal nor null, a missing wanted value, and a field the setter does not assign. The rows for
  // `l` and `f` compare fixed values; `f` has to fold its int32 4 to int64 before it can equal the
  // wanted 4.
  struct Row {
    const SetterCall* call;
    Ref<Variable> field;
    Ref<Expression> wanted;
    bool want;
  } rows[] = {
      {&n, a, IntLit("5"), true},
      {&n, a, IntLit("300"), false},
      {&n, a, DefaultNil(), false},
      {&n, a, GsId("x"), false},
      {&n, a, nullptr, false},
      {&n, b, IntLit("5"), false},
      {&l, b, IntLit("4"), true},
      {&l, b, IntLit("5"), false},
      {&f, c, IntLit("4"), true},
      {&f, c, IntLit("5"), false},
  };
  for (const auto& r : rows) {
    auto [ok, err] = r.call->CanSetFieldToValue(scope, r.field, r.wanted);
    ASSERT_EQ(err, nullptr) << (r.wanted ? r.wanted->String() : "null");
    EXPECT_EQ(ok, r.want) << r.call->Function->Name << " " << (r.wanted ? r.wanted->String() : "null");
  }
  // The setter's own body is never folded in place.
  EXPECT_EQ(As<ExpressionBinary>((*narrow->Body->List)[0])->Y->String(),
            MakeNode<ExpressionCast>(GsId("v"), TypeInteger64)->String());
  // The rows for `f` folded this cast, so these checks show that the work was done on a copy: the
  // operand is still a literal, and the body still holds the very same cast node.
  EXPECT_TRUE(IsA<Literal>(*convertedLiteral->X));
  EXPECT_EQ(As<ExpressionBinary>((*fixed->Body->List)[0])->Y.raw(), convertedLiteral.raw());
}

TEST_F(SetterSelection, FieldsWithoutASetterKeepTheirOrder) {
  auto an = Analyze({Setter("setB", "b")});
  auto without = an->FieldsWithoutASetter();
  ASSERT_EQ(without.size(), 2u);
  // Compares identity, so the analysis must hand back the fixture's own field nodes. Only b has a
  // setter, which leaves a and c in declaration order.
  EXPECT_EQ(without[0].raw(), a.raw());
  EXPECT_EQ(without[1].raw(), c.raw());
}

}  // namespace
}  // namespace kelvatrix::model::ast
