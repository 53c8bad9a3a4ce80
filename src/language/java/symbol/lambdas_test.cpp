// Lambdas against their target types, with the capture of local variables.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "language/java/symbol/control_test_support.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using ::testing::HasSubstr;

// The declarations of the lambda classes in the function's body, in order.
std::vector<std::string> LambdaMembers(const mast::Ref<mast::Function>& f) {
  std::vector<std::string> out;
  if (!f || !f->Body) return out;
  (void)f->Body->Walk(nullptr, false, [&](mast::Scope*, mast::Node& n) -> mast::WalkAnswer {
    auto literal = dynamic_cast<mast::LiteralComposite*>(&n);
    auto cls = literal ? mast::As<mast::TypeStruct>(literal->Type) : nullptr;
    if (cls) {
      for (const auto& d : *cls->Declarations) out.push_back(d->String());
    }
    return {};
  });
  return out;
}

TEST(JavaLambda, ClassesCapturesAndTargets) {
  ControlTranslation t(R"(package p;
import java.util.function.*;
class T {
  static int base = 3;
  void empty() { Runnable r = () -> {}; Runnable s = () -> {}; }
  int capture(int k) {
    IntUnaryOperator f = x -> x + k + k;
    return f.applyAsInt(2);
  }
  int assigned(int k) {
    IntBinaryOperator f;
    f = (int a, int b) -> a * b + base;
    return f.applyAsInt(2, k);
  }
  String generic(String s) {
    Function<String, String> f = x -> x;
    return f.apply(s);
  }
  void statement() { IntUnaryOperator f = x -> x; Runnable r = () -> f.applyAsInt(1); }
}
)");
  EXPECT_TRUE(t.problems.empty()) << t.problems.front();
  // An empty Runnable: the address of an empty composite of a class of its own, which
  // extends Object; two lambdas of one interface get two numbers.
  const auto empty = t.Body("empty");
  EXPECT_THAT(empty, HasSubstr("[cast(&(composite(struct(@@lambda/java/lang/Runnable0, [], [pointer(reference(java/lang/Object))], "
                               "[reference(java/lang/Runnable)]), [])), reference(java/lang/Runnable))]"));
  EXPECT_THAT(empty, HasSubstr("struct(@@lambda/java/lang/Runnable1,"));
  EXPECT_THAT(LambdaMembers(t.Function("empty")),
              ElementsAre("function(variable(@@lambda, reference(@@lambda/java/lang/Runnable0)), "
                          "@@lambda/java/lang/Runnable0//run!d41d8cd98f00b204e9800998ecf8427e, [], [], block([]))",
                          HasSubstr("@@lambda/java/lang/Runnable1//run")));
  // A local read twice is one field, read through the lambda's receiver, after the
  // Object part a literal with values gives too; the parameter takes the interface
  // method's type.
  EXPECT_THAT(t.Body("capture"), HasSubstr("[fieldvalue(@java/lang/Object, &(composite(reference(java/lang/Object), []))), "
                                           "fieldvalue(k, k)]"));
  EXPECT_THAT(LambdaMembers(t.Function("capture")),
              ElementsAre(AllOf(HasSubstr("[variable(x, primitive(int, 32, false))], [variable(, primitive(int, 32, false))]"),
                                HasSubstr("block([return([+(+(x, select(@@lambda, k)), select(@@lambda, k))])])")),
                          "variable(k, primitive(int, 32, false))"));
  // An assigned lambda with typed parameters; a static field is read in place.
  EXPECT_THAT(t.Body("assigned"), HasSubstr("=(f, cast(&(composite(struct(@@lambda/java/util/function/IntBinaryOperator0"));
  EXPECT_THAT(LambdaMembers(t.Function("assigned")),
              ElementsAre(HasSubstr("block([return([+(*(a, b), p/T//base)])])")));
  // A generic interface is implemented as the target's instance, with its types.
  EXPECT_THAT(LambdaMembers(t.Function("generic")),
              ElementsAre(HasSubstr("[variable(x, pointer(reference(java/lang/String)))], "
                                    "[variable(, pointer(reference(java/lang/String)))], block([return([x])])")));
  // A method without result keeps the expression as a statement; a captured lambda
  // is a field like any local.
  EXPECT_THAT(LambdaMembers(t.Function("statement")),
              Contains(HasSubstr("run!d41d8cd98f00b204e9800998ecf8427e, [], [], block([call(select(ensure_not_nil(select(@@lambda, f))")));
}

TEST(JavaLambda, RefusedLambdas) {
  ControlTranslation t(R"(package p;
import java.util.function.*;
class T {
  int field;
  void usesThis() { Runnable r = () -> field++; }
  void impliedThis() { Runnable r = () -> usesThis(); }
  void finalParameter() { IntUnaryOperator f = (final int x) -> x; }
  void notInterface() { String s = () -> 1; }
  void twoMethods() { Both b = () -> {}; }
  void untyped() { each(x -> {}); }
  <X> void each(Function<X, X> f) {}
  void arity() { take(x -> {}); }
  void take(Runnable r) {}
  void overloaded() { pick(supply(() -> "x")); }
  void pick(Supplier<String> s) {}
  void pick(Runnable r) {}
  static <R> Supplier<R> supply(Supplier<R> s) { return s; }
}
interface Both { void a(); void b(); }
)");
  for (const auto& name :
       {"usesThis", "impliedThis", "finalParameter", "notInterface", "twoMethods", "untyped", "arity", "overloaded"}) {
    EXPECT_THAT(t.Body(name), HasSubstr("unsupported")) << name;
  }
  // A lambda argument typed by a type parameter that only the call's target could
  // give; one whose arity fits no overload; a generic call whose lambda waits for the
  // parameter of an overloaded method around it.
  EXPECT_THAT(t.problems, UnorderedElementsAre(HasSubstr("this inside the LambdaExpr at 5:"),
                                               HasSubstr("this inside the LambdaExpr at 6:"),
                                               HasSubstr(": Parameter at 7:"), HasSubstr("not an interface"),
                                               HasSubstr("not a functional interface"),
                                               HasSubstr("the lambda given to T.each is typed by its type parameter X, "
                                                         "which only the call's target would infer (LambdaExpr at 10:"),
                                               AllOf(HasSubstr("unknown function"), HasSubstr("\"take\"")),
                                               HasSubstr("a generic call as an argument of an overloaded method")));
}

TEST(JavaLambda, ArgumentsTakeTheChosenParametersType) {
  ControlTranslation t(R"(package p;
import java.util.function.*;
class T {
  void argument() { take(() -> {}); }
  void take(Runnable r) {}
  int byArity(int k) { return pick(x -> x + k); }
  int pick(Runnable r) { return 0; }
  int pick(IntUnaryOperator f) { return f.applyAsInt(1); }
  String generic(String s) { return map(s, x -> x); }
  <A, B> B map(A a, Function<A, B> f) { return null; }
  String fromTarget() {
    Supplier<String> s = supply(() -> "x");
    return s.get();
  }
  static <R> Supplier<R> supply(Supplier<R> s) { return s; }
  String fromOuter() { return supplied(supply(() -> "y")); }
  String supplied(Supplier<String> s) { return s.get(); }
}
)");
  EXPECT_TRUE(t.problems.empty()) << t.problems.front();
  // Seen as the parameter's interface, as a local holding it would be.
  EXPECT_THAT(t.Body("argument"), HasSubstr("[cast(&(composite(struct(@@lambda/java/lang/Runnable"));
  EXPECT_THAT(t.Body("argument"), HasSubstr("reference(java/lang/Runnable))]"));
  // The overload whose interface method takes one parameter; the lambda captures k.
  EXPECT_THAT(t.Body("byArity"), HasSubstr("struct(@@lambda/java/util/function/IntUnaryOperator"));
  EXPECT_THAT(LambdaMembers(t.Function("byArity")),
              ElementsAre(HasSubstr("block([return([+(x, select(@@lambda, k))])])"), "variable(k, primitive(int, 32, false))"));
  // A from the first argument, B from the returned value's target.
  EXPECT_THAT(LambdaMembers(t.Function("generic")),
              ElementsAre(HasSubstr("[variable(x, pointer(reference(java/lang/String)))]")));
  // R from the declaration's type, and from the parameter of the call around it.
  for (const auto& name : {"fromTarget", "fromOuter"}) {
    EXPECT_THAT(LambdaMembers(t.Function(name)), ElementsAre(HasSubstr("[], [variable(, pointer(reference(java/lang/String)))]")))
        << name;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
