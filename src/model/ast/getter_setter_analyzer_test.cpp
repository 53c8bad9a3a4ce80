/*
 * Builds small classes as hand-made syntax trees, analyses them and checks which functions come
 * back as setters and what they assign. A test keeps the nodes of the fields and functions it asks
 * about, since results are found by node identity and not by name. Classes go into the scope
 * first, then the analyzer runs on the same scope and caches what it finds. GoogleTest makes a new
 * fixture for each test, so neither declarations nor cached analyses pass from one test to the
 * next.
 */
#include "model/ast/getter_setter_analyzer.h"

#include <gtest/gtest.h>

#include "model/ast/getter_setter_test_support.h"
#include "model/ast/member_cache.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing::gettersetter;

Ref<TypePrimitive> I64() { return TypeInteger64; }
// Needed for a parameter that has to be cast before it goes into a 64-bit field.
Ref<TypePrimitive> I32() { return TypeInteger32; }

// Holds one scope and one analyzer per test, with lookups that return null for "not there" so that
// tests can check absence too.
class GetterSetter : public ::testing::Test {
 protected:
  // Enters the classes into the scope and analyses the last one.
  std::shared_ptr<const GetterSetterAnalysisOfStruct> Analyze(const std::vector<Ref<TypeStruct>>& classes) {
    // The whole list is entered before the analysis starts, because the last class may name the
    // others, as a child names its parent.
    for (const auto& c : classes) scope.AddDeclaration(c);
    auto [a, err] = analyzer.AnalyzeTypeStruct(classes.back());
    // An ASSERT macro cannot be used in a function that returns a value, so a failure is only
    // recorded here and callers check the result for null themselves.
    EXPECT_EQ(err, nullptr) << (err ? err->Text() : "");
    return a;
  }
  // Null means that the analysis did not keep the function. The pointer leads into `a`, so it must
  // not outlive that analysis.
  static const SetterCall* CallOf(const GetterSetterAnalysisOfStruct& a, const Ref<Function>& f) {
    for (const auto& c : a.AnalyzedMethods) {
      if (c.Function.raw() == f.raw()) return &c;
    }
    return nullptr;
  }
  // Null covers two cases: the call has no followed assignments at all, or it has some but none
  // for this field. A field moved to ShadowedFields also gives null.
  static const MemberValue* ValueOf(const SetterCall& c, const Ref<Variable>& f) {
    return c.MemberToValue ? c.MemberToValue->Find(f.raw()) : nullptr;
  }

  // Must stay above `analyzer`, which is given this scope on construction and keeps a pointer to
  // it; members are initialised in the order they are declared.
  Scope scope = Scope::NewScope();
  GetterSetterAnalyzer analyzer{scope};
};

TEST_F(GetterSetter, ReservedMethodNames) {
  // An empty `want` means the name is not the reserved method. "@@init!" keeps its suffix and
  // gains "C//", "p/C//@@init" is already qualified and stays as it is, and "@@initx" is refused
  // although it starts with "@@init".
  struct Row {
    std::string name, receiver, identifier, want;
  } rows[] = {
      {"@@init", "C", "init", "C//@@init"},
      {"@@init!", "C", "init", "C//@@init!"},
      {"@@init!0123456789abcdef0123456789abcdef", "C", "init", "C//@@init!0123456789abcdef0123456789abcdef"},
      {"p/C//@@init", "C", "init", "p/C//@@init"},
      {"@@init", "", "init", "@@init"},
      {"@@initx", "C", "init", ""},
      {"init", "C", "init", ""},
      {"@@constructor", "C", "init", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(reservedMethodName(r.name, r.receiver, r.identifier), r.want) << r.name;
  // The path in front of the name does not matter here, and no receiver name is needed.
  EXPECT_TRUE(IsShadowConstructorName("p/C//@@constructor"));
  EXPECT_FALSE(IsShadowConstructorName("p/C//@@init"));
  EXPECT_EQ(shadowConstructorOrNonStaticInitializerName("@@constructor", "C"), "C//@@constructor");
  EXPECT_EQ(shadowConstructorOrNonStaticInitializerName("@@init", "C"), "C//@@init");
  EXPECT_EQ(shadowConstructorOrNonStaticInitializerName("m", "C"), "");
}

TEST_F(GetterSetter, ValuesAMethodAssigns) {
  auto x = Field("x", I64());
  auto y = Field("y", I64());
  auto z = Field("z", I64());
  auto w = Field("w", I64());
  // Field and parameter share the name x: the left side is selected on `this`, the bare identifier
  // on the right is the parameter.
  auto setX = Method("C", "setX", {Param("x", I64())}, Body({Assign(ThisField("x"), GsId("x"))}));
  // The cast keeps the value a parameter's value, but one that must be folded before it can be
  // compared.
  auto convert = MakeNode<ExpressionCast>(GsId("v"), I64());
  auto setConverted = Method("C", "setY", {Param("v", I32())}, Body({Assign(ThisField("y"), convert)}));
  // v + 1 is neither a literal nor a mere conversion of v, so it should count as unknown.
  auto sum = MakeNode<ExpressionBinary>("+", GsId("v"), IntLit("1"));
  auto setMany = Method("C", "setMany", {Param("v", I64())},
                        Body({Assign(ThisField("z"), IntLit("7")), Assign(ThisField("w"), DefaultNil()),
                              Assign(ThisField("y"), sum)}));
  auto a = Analyze({ClassOf("C", {x, y, z, w, setX, setConverted, setMany})});
  ASSERT_NE(a, nullptr);

  const SetterCall* cx = CallOf(*a, setX);
  ASSERT_NE(cx, nullptr);
  const MemberValue* vx = ValueOf(*cx, x);
  ASSERT_NE(vx, nullptr);
  EXPECT_EQ(vx->Kind, MemberValueKindParameter);
  // Compares nodes, not names: the result must point at the parameter declared by setX itself.
  EXPECT_EQ(vx->Parameter.raw(), (*setX->Parameters)[0].raw());
  EXPECT_FALSE(vx->Evaluate);
  EXPECT_FALSE(cx->ShadowedFields.has_value());
  // Find returns a pointer and is dereferenced unchecked; that works because the map has an entry
  // for every own and inherited field, with false where there is no setter.
  EXPECT_TRUE(*a->HasSetterForMember.Find(x.raw()));
  EXPECT_TRUE(*a->CanSetMemberToAnyValue.Find(x.raw()));

  const MemberValue* vy = ValueOf(*CallOf(*a, setConverted), y);
  ASSERT_NE(vy, nullptr);
  EXPECT_EQ(vy->Kind, MemberValueKindParameter);
  EXPECT_TRUE(vy->Evaluate);
  // The value is the whole cast node, not the v inside it, so the conversion is not lost.
  EXPECT_EQ(vy->Value.raw(), convert.raw());
  // y is assigned by two methods, once from a cast and once from v + 1. Neither passes a parameter
  // straight through, so y has a setter but cannot be given any value.
  EXPECT_FALSE(*a->CanSetMemberToAnyValue.Find(y.raw()));
  EXPECT_TRUE(*a->HasSetterForMember.Find(y.raw()));

  const SetterCall* cm = CallOf(*a, setMany);
  EXPECT_EQ(ValueOf(*cm, z)->Kind, MemberValueKindLiteral);
  EXPECT_EQ(ValueOf(*cm, w)->Kind, MemberValueKindLiteral);
  EXPECT_EQ(ValueOf(*cm, y)->Kind, MemberValueKindUnknown);
  // Only setMany assigns z, and it is the fixed 7 each time.
  EXPECT_FALSE(*a->CanSetMemberToAnyValue.Find(z.raw()));

  // The analysis is cached per class.
  auto [again, err] = analyzer.AnalyzeTypeStruct(As<TypeStruct>(scope.Get("C")));
  // Equal addresses show that the stored analysis came back, not a second one with the same
  // content.
  EXPECT_EQ(again.get(), a.get());
}

TEST_F(GetterSetter, MethodsThatAreNoSetters) {
  auto x = Field("x", I64());
  // One assignment node is shared by several bodies, so those methods differ only in what
  // surrounds it, in their results or in their visibility.
  auto set = Assign(ThisField("x"), GsId("v"));
  auto loop = MakeNode<StatementLoop>();
  loop->Body = Body({set});
  auto withLoop = Method("C", "a", {Param("v", I64())}, Body({loop}));
  auto withIf = Method("C", "b", {Param("v", I64())}, Body({MakeNode<StatementIf>(GsId("v"), Body({set}), nullptr)}));
  auto withCall = Method("C", "c", {Param("v", I64())}, Body({set, CallOn(ThisField("other"))}));
  // Differs from a plain setter only in its I64 result, which is enough to drop it. The shadow
  // constructor below also has a result, but of the class's own type, and is kept.
  auto returning = Method("C", "d", {Param("v", I64())}, Body({set}));
  returning->Returns = std::vector<Ref<Variable>>{Param("", I64())};
  auto shadow = Method("C", "@@constructor", {Param("v", I64())}, Body({set}));
  shadow->Returns = std::vector<Ref<Variable>>{Param("", MakeNode<TypeReference>("C"))};
  auto otherReceiver = Method("C", "e", {Param("v", I64())}, Body({Assign(ThisField("x", GsId("self")), GsId("v"))}),
                              ModifierVisibilityPublic, "self");
  // The body alone would make a setter; private visibility rules it out, and the same holds for
  // the private constructor.
  auto privateSetter = Method("C", "f", {Param("v", I64())}, Body({set}), ModifierVisibilityPrivate);
  auto privateCtor = Constructor("C", "C", {Param("v", I64())}, Body({set}), ModifierVisibilityPrivate);
  // A call to an unknown function cannot be followed. In a method this drops the whole method, as
  // with withCall, but the constructor stays listed.
  auto opaqueCtor = Constructor("C", "C2", {}, Body({CallOn(GsId("somewhere"))}));
  auto a = Analyze(
      {ClassOf("C", {x, withLoop, withIf, withCall, returning, shadow, otherReceiver, privateSetter, privateCtor, opaqueCtor})});
  ASSERT_NE(a, nullptr);
  for (const auto& f : {withLoop, withIf, withCall, returning, otherReceiver, privateSetter, privateCtor}) {
    EXPECT_EQ(CallOf(*a, f), nullptr) << f->Name;
  }
  ASSERT_NE(CallOf(*a, shadow), nullptr);
  EXPECT_EQ(ValueOf(*CallOf(*a, shadow), x)->Kind, MemberValueKindParameter);
  const SetterCall* opaque = CallOf(*a, opaqueCtor);
  ASSERT_NE(opaque, nullptr);
  // Absent, not an empty map: the constructor is offered without any statement about the fields.
  EXPECT_FALSE(opaque->MemberToValue.has_value());
}

// A guard clause that throws on some arguments assigns nothing: the assignments
// after it are the setter's. A branch that does more, or has an else, is no guard.
// Objects.requireNonNull of a parameter is the parameter.
TEST_F(GetterSetter, GuardClausesAssignNothing) {
  // The cases vary the shape of the `if` before one and the same assignment, so the guard decides
  // whether the method is kept.
  auto x = Field("x", I64());
  auto set = Assign(ThisField("x"), GsId("v"));
  // Makes a new throw statement on each call, so the branches do not share one.
  auto refuse = [] {
    return MakeNode<Throw>(MakeNode<Call>(GsId("IllegalArgumentException"), std::nullopt, std::nullopt));
  };
  auto negative = MakeNode<ExpressionBinary>("<", GsId("v"), IntLit("0"));
  auto guarded = Method("C", "a", {Param("v", I64())},
                        Body({MakeNode<StatementIf>(negative, Body({refuse()}), nullptr), set}));
  // The branch is the throw itself, without a block around it, and must be accepted like the block
  // form.
  auto bare = Method("C", "b", {Param("v", I64())}, Body({MakeNode<StatementIf>(negative, refuse(), nullptr), set}));
  // The else block is empty, yet its presence alone stops the `if` from being a guard.
  auto withElse = Method("C", "c", {Param("v", I64())},
                         Body({MakeNode<StatementIf>(negative, Body({refuse()}), Body({})), set}));
  // This branch assigns the field before it throws, so it cannot be skipped as a pure check.
  auto assigning = Method("C", "d", {Param("v", I64())},
                          Body({MakeNode<StatementIf>(negative, Body({set, refuse()}), nullptr), set}));
  // Java's null check gives the parameter back; another call does not count as one.
  auto check = [](const std::string& callee) {
    return MakeNode<Call>(GsId(callee), std::nullopt, std::vector<Ref<Expression>>{GsId("v"), GsId("message")});
  };
  // The callee name carries a "!" suffix with 32 digits and must still be recognised. The second
  // argument is a parameter as well, so the test can tell whether the first one is picked.
  auto checked = Method("C", "e", {Param("v", I64()), Param("message", I64())},
                        Body({Assign(ThisField("x"), check("java/util/Objects//requireNonNull!" + std::string(32, '0')))}));
  // Ends in the same method name but under another path, so its result is unknown although v is
  // passed in.
  auto other = Method("C", "f", {Param("v", I64()), Param("message", I64())},
                      Body({Assign(ThisField("x"), check("p/Q//requireNonNull"))}));
  auto a = Analyze({ClassOf("C", {x, guarded, bare, withElse, assigning, checked, other})});
  ASSERT_NE(a, nullptr);
  const MemberValue* viaCheck = ValueOf(*CallOf(*a, checked), x);
  ASSERT_NE(viaCheck, nullptr);
  EXPECT_EQ(viaCheck->Kind, MemberValueKindParameter);
  EXPECT_EQ(viaCheck->Parameter.raw(), (*checked->Parameters)[0].raw());
  EXPECT_EQ(ValueOf(*CallOf(*a, other), x)->Kind, MemberValueKindUnknown);
  for (const auto& f : {guarded, bare}) {
    const SetterCall* call = CallOf(*a, f);
    ASSERT_NE(call, nullptr) << f->Name;
    EXPECT_EQ(ValueOf(*call, x)->Kind, MemberValueKindParameter) << f->Name;
  }
  for (const auto& f : {withElse, assigning}) EXPECT_EQ(CallOf(*a, f), nullptr) << f->Name;
}

TEST_F(GetterSetter, ParentsAndShadowedFields) {
  auto f = Field("f", I64());
  auto g = Field("g", I64());
  auto n = Field("n", I64());
  auto pub = Field("pub", I64());
  // Sets f from a0 and g to a fixed 0, and never reads b0. What a child passes for b0 must
  // therefore leave no trace.
  auto parentCtor = Constructor("P", "P", {Param("a0", I64()), Param("b0", I64())},
                                Body({Assign(ThisField("f"), GsId("a0")), Assign(ThisField("g"), IntLit("0"))}));
  auto parent = ClassOf("P", {f, g, n, pub, parentCtor});

  auto before = Field("before", I64());
  // Bears the same name as the parent's n but is another node, so the two stay separate fields and
  // only the count by name reaches 2.
  auto ownN = Field("n", I64());
  auto priv = Field("priv", I64(), ModifierVisibilityPrivate);
  auto own = Field("own", I64());
  // The child builds its parent from its own parameter a and the literal 3.
  auto childCtor = Constructor(
      "C", "C", {Param("a", I64())},
      Body({Assign(ThisField("@P"), CallOn(GsId("P//P"), {GsId("a"), IntLit("3")}))}));
  // One parameter into a public parent field and a private own field: the private one wins.
  auto both = Constructor("C", "C3", {Param("v", I64())},
                          Body({Assign(ThisField("pub", ThisField("@P")), GsId("v")), Assign(ThisField("priv"), GsId("v"))}));
  // Both public: the first keeps it.
  auto twoPublic = Method("C", "two", {Param("v", I64())},
                          Body({Assign(ThisField("before"), GsId("v")), Assign(ThisField("own"), GsId("v"))}));
  auto child = ClassOf("C", {before, ownN, priv, own, childCtor, both, twoPublic}, {MakeNode<TypeReference>("P")});
  auto a = Analyze({parent, child});
  ASSERT_NE(a, nullptr);

  // The parent's fields come where its embedded field stands: first.
  std::vector<std::string> names;
  for (const auto& v : a->VariableIndex) names.push_back(v->Name);
  // n appears twice, first the parent's and then the child's own, and no entry stands for the
  // embedded parent itself.
  EXPECT_EQ(names, (std::vector<std::string>{"f", "g", "n", "pub", "before", "n", "priv", "own"}));
  EXPECT_EQ(a->FieldNameOccurrence.at("n"), 2);
  EXPECT_EQ(a->FieldNameOccurrence.at("f"), 1);
  EXPECT_EQ(CallOf(*a, parentCtor), nullptr);  // the parent's own constructors are not offered

  const SetterCall* cc = CallOf(*a, childCtor);
  ASSERT_NE(cc, nullptr);
  // The child calls P//P(a, 3). The parent sets f from a0, and a takes the place of a0, so f is
  // reported in terms of the child's parameter a.
  const MemberValue* vf = ValueOf(*cc, f);
  ASSERT_NE(vf, nullptr);
  EXPECT_EQ(vf->Kind, MemberValueKindParameter);
  EXPECT_EQ(vf->Parameter->Name, "a");
  EXPECT_EQ(As<Identifier>(vf->Value)->Name, "a");
  const MemberValue* vg = ValueOf(*cc, g);
  ASSERT_NE(vg, nullptr);
  EXPECT_EQ(vg->Kind, MemberValueKindLiteral);
  // g gets the 0 written in the parent's constructor. The 3 went to b0, which is not used there.
  EXPECT_EQ(vg->Value->String(), IntLit("0")->String());
  // The child's constructor is enough for this: it hands its parameter through to f without a
  // conversion.
  EXPECT_TRUE(*a->CanSetMemberToAnyValue.Find(f.raw()));

  const SetterCall* cb = CallOf(*a, both);
  ASSERT_NE(cb, nullptr);
  // v goes to both pub and priv, but one argument cannot give two fields different values. priv
  // keeps the parameter although it is assigned second, and pub moves to the shadowed fields.
  EXPECT_NE(ValueOf(*cb, priv), nullptr);
  EXPECT_EQ(ValueOf(*cb, pub), nullptr);
  ASSERT_TRUE(cb->ShadowedFields.has_value());
  EXPECT_TRUE(cb->ShadowedFields->Contains(pub.raw()));

  const SetterCall* ct = CallOf(*a, twoPublic);
  // With equal visibility the order of assignment decides: `before` comes first and keeps v, `own`
  // is shadowed.
  EXPECT_NE(ValueOf(*ct, before), nullptr);
  EXPECT_EQ(ValueOf(*ct, own), nullptr);
  EXPECT_TRUE(ct->ShadowedFields->Contains(own.raw()));
}

TEST_F(GetterSetter, InitializersAreInlined) {
  auto x = Field("x", I64());
  auto y = Field("y", I64());
  auto init = Method("C", "@@init", {}, Body({Assign(ThisField("y"), IntLit("1"))}), ModifierInitializer);
  // The setter runs the initializer first, so its effect is this.y = 1 followed by this.x = v.
  auto setX = Method("C", "setX", {Param("v", I64())},
                     Body({CallOn(ThisField("@@init")), Assign(ThisField("x"), GsId("v"))}));
  auto a = Analyze({ClassOf("C", {x, y, init, setX})});
  ASSERT_NE(a, nullptr);
  // The initializer counts only through the functions that call it and is not offered as a call of
  // its own.
  EXPECT_EQ(CallOf(*a, init), nullptr);
  const SetterCall* c = CallOf(*a, setX);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(ValueOf(*c, y)->Kind, MemberValueKindLiteral);
  EXPECT_EQ(ValueOf(*c, x)->Kind, MemberValueKindParameter);
  // The initializer's own body is not changed by inlining.
  EXPECT_EQ(setX->Body->List->size(), 2u);
}

TEST_F(GetterSetter, InliningCyclesEnd) {
  auto x = Field("x", I64());
  auto y = Field("y", I64());
  // An initializer that calls itself, a shadow constructor and an initializer calling
  // each other, and a setter reaching that pair through an assignment.
  auto selfInit = Method("C", "@@init", {}, Body({Assign(ThisField("y"), IntLit("1")), CallOn(ThisField("@@init"))}));
  auto setX = Method("C", "setX", {Param("v", I64())}, Body({CallOn(ThisField("@@init")), Assign(ThisField("x"), GsId("v"))}));
  // In D the cycle runs through the right sides of assignments: @@constructor calls @@init, which
  // calls @@constructor again. In C the call is a statement of its own.
  auto ctorShadow = Method("D", "@@constructor", {}, Body({Assign(ThisField("x"), CallOn(ThisField("@@init")))}));
  ctorShadow->Returns = std::vector<Ref<Variable>>{Param("", MakeNode<TypeReference>("D"))};
  auto dInit = Method("D", "@@init", {}, Body({Assign(ThisField("y"), CallOn(ThisField("@@constructor")))}),
                      ModifierInitializer);
  auto setD = Method("D", "setX", {Param("v", I64())}, Body({Assign(ThisField("x"), CallOn(ThisField("@@constructor")))}));
  // D gets its own x and y nodes, since fields are told apart by node and C already holds the
  // others.
  auto dx = Field("x", I64());
  auto dy = Field("y", I64());
  auto c = ClassOf("C", {x, y, selfInit, setX});
  auto d = ClassOf("D", {dx, dy, ctorShadow, dInit, setD});
  // Done by hand because Analyze would analyse only the last of the two classes.
  for (const auto& cls : {c, d}) scope.AddDeclaration(cls);
  for (const auto& cls : {c, d}) {
    auto [a, err] = analyzer.AnalyzeTypeStruct(cls);
    ASSERT_EQ(err, nullptr) << cls->Name;
    ASSERT_NE(a, nullptr);
  }
  auto a = analyzer.AnalyzeTypeStruct(c).first;
  EXPECT_EQ(CallOf(*a, setX), nullptr);  // a cyclic initializer never finishes, so it sets nothing
  auto b = analyzer.AnalyzeTypeStruct(d).first;
  // setD is not part of the cycle but leads into it, and that is enough to drop it.
  EXPECT_EQ(CallOf(*b, setD), nullptr);
}

TEST_F(GetterSetter, ParentConstructorCycleEnds) {
  // Two classes whose constructors build each other as parents.
  auto pa = Field("pa", I64());
  auto qa = Field("qa", I64());
  // P//P passes v to Q//Q, which passes v back to P//P, so following either constructor returns to
  // where it began unless the chain is cut.
  auto pCtor = Constructor("P", "P", {Param("v", I64())},
                           Body({Assign(ThisField("pa"), GsId("v")), Assign(ThisField("@Q"), CallOn(GsId("Q//Q"), {GsId("v")}))}));
  auto qCtor = Constructor("Q", "Q", {Param("v", I64())},
                           Body({Assign(ThisField("qa"), GsId("v")), Assign(ThisField("@P"), CallOn(GsId("P//P"), {GsId("v")}))}));
  auto p = ClassOf("P", {pa, pCtor});
  auto q = ClassOf("Q", {qa, qCtor});
  // The cycle is in the constructors only; the classes declare no parents, so the
  // embedded fields are made by hand as plain fields with parent names.
  p->Declarations->push_back(Field("@Q", MakeNode<TypeReference>("Q")));
  q->Declarations->push_back(Field("@P", MakeNode<TypeReference>("P")));
  scope.AddDeclaration(p);
  scope.AddDeclaration(q);
  auto [a, err] = analyzer.AnalyzeTypeStruct(p);
  // Either an answer or an error, but an end.
  if (!err) {
    ASSERT_NE(a, nullptr);
  }
}

TEST_F(GetterSetter, Failures) {
  // ClassOf takes no modifier, so the class becomes an interface by the line after it.
  auto iface = ClassOf("I", {});
  iface->Modifier = ModifierInterface;
  scope.AddDeclaration(iface);
  // Calls the analyzer directly, because Analyze treats an error as a test failure.
  auto [a, err] = analyzer.AnalyzeTypeStruct(iface);
  EXPECT_EQ(a, nullptr);
  ASSERT_NE(err, nullptr);
  // The reason sits inside an InternalError, so the cast must succeed before Err can be read.
  auto wrapped = std::dynamic_pointer_cast<const InternalError>(err);
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(wrapped->Err->Text(), "unexpected interface");

  // "nope" is not a field of C. The analysis of the whole class fails on it; the method is not
  // just left out.
  auto unknown = Method("C", "set", {Param("v", I64())}, Body({Assign(ThisField("nope"), GsId("v"))}));
  auto c = ClassOf("C", {Field("x", I64()), unknown});
  scope.AddDeclaration(c);
  auto [b, err2] = analyzer.AnalyzeTypeStruct(c);
  EXPECT_EQ(b, nullptr);
  auto ie = std::dynamic_pointer_cast<const InternalError>(err2);
  ASSERT_NE(ie, nullptr);
  EXPECT_EQ(ie->Err, ErrUnknownField);
  // Nothing is cached after a failure: the next request analyses again.
  auto [b2, err3] = analyzer.AnalyzeTypeStruct(c);
  // Had the failed result been stored, the second request could return null without an error.
  EXPECT_NE(err3, nullptr);
}

}  // namespace
}  // namespace kelvatrix::model::ast
