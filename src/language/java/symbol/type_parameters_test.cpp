// Values of type parameters, erased to their bound as Java does, and the type
// arguments of generic creations (written or a diamond's) and of generic methods,
// translated in whole files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "language/java/symbol/control_test_support.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using ::testing::HasSubstr;

const char* const kBox = R"(package p;
import java.util.Iterator;
interface Named { int label(); }
class Box<E> implements Iterable<E> {
  private Object[] data = new Object[1];
  Box() {}
  Box(E first) { set(first); }
  E get() { return (E) data[0]; }
  void set(E e) { data[0] = e; }
  Object asObject(E e) { Object o = e; return o; }
  boolean isNull(E e) { return e == null; }
  boolean passed(E e) { return nothing(e); }
  static boolean nothing(Object o) { return o == null; }
  <N extends Named> int label(N n) { return n.label(); }
  public Iterator<E> iterator() { return null; }
}
interface Keyed<T> {}
class Pair<K, V> implements Keyed<V> {
  Pair() {}
}
)";

// The type arguments of every call in the body, in walk order.
std::string CallTypeArguments(const mast::Ref<mast::Function>& f) {
  std::string out;
  if (!f || !f->Body) return "<no body>";
  (void)f->Body->Walk(nullptr, false, [&](mast::Scope*, mast::Node& n) -> mast::WalkAnswer {
    if (n.KindOf() != mast::NodeKind::Call) return {true, nullptr};
    const auto& call = static_cast<mast::Call&>(n);
    out += "[";
    for (const auto& t : call.TypeArguments.value_or(std::vector<mast::Ref<mast::Type>>{})) out += t->String() + ";";
    out += "]";
    return {true, nullptr};
  });
  return out;
}

TEST(JavaTypeParameters, ValuesAreErasedToTheirBound) {
  ControlTranslation t(kBox, "p/Box.java");
  EXPECT_TRUE(t.problems.empty()) << t.problems.front();
  const std::string object = "pointer(reference(java/lang/Object))";
  const struct {
    const char* method;
    std::string form;
  } rows[] = {
      // A cast to the parameter keeps the parameter's type.
      {"get", "return([cast(index(select(this, data), 0), reference(E))])"},
      // Into an Object slot (an element, a local, an argument) it is cast to Object.
      {"set", "=(index(select(this, data), 0), cast(e, " + object + "))"},
      {"asObject", "declaration([o], [" + object + "], [cast(e, " + object + ")]"},
      {"passed", "call(p/Box//nothing!4fb2deccef7826b7659de223ac40b91d, [cast(e, " + object + ")])"},
      // It compares with null as a reference.
      {"isNull", "return([==(e, nil)])"},
      // A method of the bound is called on the value cast to the bound.
      {"label", "call(select(ensure_not_nil(cast(n, reference(p/Named))), label!"},
  };
  for (const auto& row : rows) {
    EXPECT_THAT(t.Body(row.method, "p/Box"), HasSubstr(row.form)) << row.method;
  }
}

TEST(JavaTypeParameters, TypeArgumentsAreWrittenOrInferred) {
  ControlTranslation t(std::string(kBox) + R"(
class T {
  Box<String> declared() { Box<String> b = new Box<>(); return b; }
  Box<String> assigned() { Box<String> b; b = new Box<>(); return b; }
  Box<String> returned() { return new Box<>(); }
  int argument() { return size(new Box<>()); }
  int size(Box<String> b) { return 0; }
  Box<String> written() { return new Box<String>("a"); }
  Iterable<Integer> throughInterface() { Iterable<Integer> i = new Box<>(); return i; }
  Keyed<String> throughParameter() { return new Pair<>(); }
  int free() { new Box<>(); return 0; }
  int loop() { Box<String> b = new Box<>(); int n = 0; for (String s : b) n++; return n; }
  static <X> X same(X x) { return x; }
  static <X> X pick(X a, X b) { return a; }
  Box<String> fromArgument() { return same(new Box<String>()); }
  Integer boxedArgument() { return same(3); }
  Object disagreeing() { return pick(1, "a"); }
  static <X> X open(Box<X> b) { return null; }
  String fromInstance(Box<String> b) { return open(b); }
  static <X> X firstOf(Iterable<X> i) { return null; }
  String throughSupertype(Box<String> b) { return firstOf(b); }
  static <X> Box<X> make() { return null; }
  Box<String> fromTarget() { Box<String> b = make(); return b; }
  Box<String> returnTarget() { return make(); }
  String diamondFromArgument() { return new Box<>("a").get(); }
}
)",
                       "p/Box.java");
  EXPECT_TRUE(t.problems.empty()) << t.problems.front();
  const std::string string = "pointer(reference(java/lang/String));";
  const std::string object = "pointer(reference(java/lang/Object));";
  const struct {
    const char* method;
    std::string arguments;
  } rows[] = {
      // A diamond takes its target's arguments: a declaration, an assignment, a
      // return, an argument.
      {"declared", "[" + string + "]"},
      {"assigned", "[" + string + "]"},
      {"returned", "[" + string + "]"},
      {"argument", "[][" + string + "]"},
      {"written", "[" + string + "][]"},
      // Through a supertype: Iterable<E> of Box, Keyed<V> of Pair (K left open).
      {"throughInterface", "[pointer(reference(java/lang/Integer));]"},
      {"throughParameter", "[" + object + string + "]"},
      // Without a target, Object.
      {"free", "[" + object + "]"},
      // A generic method's own parameter takes its argument's type, a primitive boxed,
      // and Object where the arguments disagree.
      {"fromArgument", "[pointer(genericInstance(reference(p/Box), [pointer(reference(java/lang/String))]));][" + string + "]"},
      {"boxedArgument", "[pointer(reference(java/lang/Integer));][]"},
      {"disagreeing", "[" + object + "][][]"},
      // From inside an argument's instance, also through its class's supertypes.
      {"fromInstance", "[" + string + "]"},
      {"throughSupertype", "[" + string + "]"},
      // From the declaration or the return the call's result is given to.
      {"fromTarget", "[" + string + "]"},
      {"returnTarget", "[" + string + "]"},
      // A diamond's from its constructor's argument, so its method gives a String.
      {"diamondFromArgument", "[" + string + "][" + string + "][]"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(CallTypeArguments(t.Function(row.method)), row.arguments) << row.method << ": " << t.Body(row.method);
  }
  // The interface target still gets its cast.
  EXPECT_THAT(t.Body("throughInterface"), HasSubstr("[cast(call(p/Box//Box!"));
  // A for-each over the inferred instance walks its iterator as Strings.
  EXPECT_THAT(t.Body("loop"), HasSubstr("declaration([s], [pointer(reference(java/lang/String))]"));
}

// A receiver typed by a type parameter bounded through wildcards takes its members
// through the wildcards' bounds: `? super T` accepts a T, `? extends X` gives an X. A
// member whose result a `? super` bound leaves unknown is refused by name.
TEST(JavaTypeParameters, WildcardBoundsGiveTheirMembersThroughTheirBounds) {
  ControlTranslation t(R"(package p;
import java.util.function.Supplier;
interface Cmp<X> { int cmp(X o); }
class T {
  static <E extends Cmp<? super E>> boolean less(E a, E b) { return a.cmp(b) < 0; }
  static <E extends Cmp<? super E>> void sort(E[] a) {
    for (int i = 1; i < a.length; i++) {
      if (a[i - 1].cmp(a[i]) > 0) { E x = a[i]; a[i] = a[i - 1]; a[i - 1] = x; }
    }
  }
  static <S extends Supplier<? extends Number>> Number pull(S s) { return s.get(); }
  static <S extends Supplier<? super Integer>> Object unknown(S s) { return s.get(); }
}
)");
  const std::string cmp = "genericInstance(reference(p/Cmp), [reference(E)])";
  EXPECT_THAT(t.Body("less"), HasSubstr("cast(a, pointer(" + cmp + "))")) << t.Body("less");
  EXPECT_THAT(t.Body("sort"), HasSubstr("cast(index(a, -(i, 1)), pointer(" + cmp + "))")) << t.Body("sort");
  EXPECT_THAT(t.Body("pull"), HasSubstr("get!")) << t.Body("pull");
  EXPECT_THAT(t.Body("unknown"), HasSubstr("unsupported")) << t.Body("unknown");
  ASSERT_EQ(t.problems.size(), 1u) << t.problems.front();
  EXPECT_THAT(t.problems.front(), HasSubstr("the result of get through a bound `? super`, of a type known only as "
                                            "some supertype (MethodCallExpr at 12:77)"));
  EXPECT_THAT(t.problems.front(), HasSubstr("(in p.T.unknown)"));
}

// A parameter T[] takes its argument array's element type: a String[] passes as it is.
TEST(JavaTypeParameters, AnArrayArgumentGivesItsElementTypeToTheParameterOfItsElements) {
  ControlTranslation t(R"(package p;
class T {
  static <E> E first(E[] a) { return a[0]; }
  static <E> int count(E[] a) { return a.length; }
  static String name(String[] names) { return first(names); }
  static int size(String[] names) { return count(names); }
}
)");
  EXPECT_TRUE(t.problems.empty()) << t.problems.front();
  EXPECT_EQ(CallTypeArguments(t.Function("name")), "[pointer(reference(java/lang/String));]") << t.Body("name");
  EXPECT_EQ(CallTypeArguments(t.Function("size")), "[pointer(reference(java/lang/String));]") << t.Body("size");
  EXPECT_THAT(t.Body("size"), Not(HasSubstr("cast("))) << t.Body("size");
}

// A type parameter of several bounds leaves the methods it types without a body and
// with a problem naming the method, its line and the construct; the class's other
// methods translate.
TEST(JavaTypeParameters, SeveralBoundsAreRefusedForTheMethodsTheyType) {
  ControlTranslation t(R"(package p;
interface Cmp<X> { int cmp(X o); }
class T {
  static <E extends Runnable & Cmp<E>> boolean big(E a, E b) { return a.cmp(b) > 0; }
  static int other(int x) { return x > 3 ? 1 : 0; }
}
)");
  ASSERT_EQ(t.problems.size(), 1u) << t.problems.front();
  EXPECT_THAT(t.problems.front(), HasSubstr("the type parameter E has several bounds (TypeParameter at 4:11)"));
  EXPECT_THAT(t.problems.front(), HasSubstr("(in p.T.big)"));
  EXPECT_EQ(t.Body("big"), "block([unsupported])");
  EXPECT_THAT(t.Body("other"), HasSubstr("return")) << t.Body("other");
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
