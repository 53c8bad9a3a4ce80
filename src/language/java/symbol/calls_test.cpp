// Calls, overload resolution, object creation, casts, class literals, conditionals,
// concatenation, assertions and explicit constructor calls, translated in whole
// projects against the model java/lang, read as the model text of each method with
// the callees' mangled names written as their parameter lists.

#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "language/java/symbol/body_test_support.h"
#include "language/java/symbol/java_lang_model_test_support.h"
#include "language/java/symbol/translation_test_support.h"
#include "model/ast/naming.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT

// What one translation gave, with two tables that let the tests state callees as f(int32) instead
// of with their mangled suffix. Translate fills the tables from the project's packages and from
// the model java/lang, so calls into either become readable.
struct Translated {
  SymbolsWithDependenciesResult run;
  // Keyed by the full mangled name, as a direct call of a function shows it.
  std::map<std::string, std::string> readable;  // mangled name -> name(parameter types)
  // Keyed by the last part of the mangled name alone, because the select of a method on an
  // instance shows just that part, as in select(this, own(int32)).
  std::map<std::string, std::string> readableMembers;  // the same for the member part

  // The body of the method of the class whose name, without suffix, is `name`, with
  // every mangled callee written as its plain name and parameter types.
  std::string Body(const std::string& cls, const std::string& name) const {
    // A missing function or one without a body gives a marker text, so that a comparison fails
    // with the name in its message instead of dereferencing null.
    auto f = FindFunction(FindClass(run.Packages, cls), cls + "//" + name);
    if (!f || !f->Body) return "<no " + name + ">";
    std::string text = f->Body->String();
    // Full names go first. A member part is also the end of its full name, so replacing it first
    // would leave the package and class prefix in the text and the full name would no longer
    // match.
    for (const auto* table : {&readable, &readableMembers}) {
      for (const auto& [mangled, plain] : *table) {
        // Replaces each occurrence, as a body can call the same overload more than once: s2 below
        // creates two String objects with one constructor.
        for (std::size_t at = text.find(mangled); at != std::string::npos; at = text.find(mangled, at)) {
          text.replace(at, mangled.size(), plain);
        }
      }
    }
    return text;
  }
  bool Reported(const std::string& part) const { return HasProblem(run.Problems, part); }
  // The type arguments of the call that the method's last statement returns.
  std::string ReturnedCallTypeArguments(const std::string& cls, const std::string& name) const {
    auto f = FindFunction(FindClass(run.Packages, cls), cls + "//" + name);
    // The two markers tell apart a method that is absent or has no statement list and one whose
    // last statement does not return a call. A call without type arguments gives an empty text.
    if (!f || !f->Body || !f->Body->List) return "<no " + name + ">";
    auto ret = mast::As<mast::StatementReturn>(f->Body->List->back());
    // Looks at the first returned value alone, which is enough for Java methods.
    auto call = ret && ret->Returns ? mast::As<mast::Call>((*ret->Returns)[0]) : nullptr;
    if (!call) return "<no call>";
    std::string out;
    for (const auto& t : call->TypeArguments.value_or(std::vector<mast::Ref<mast::Type>>{})) out += (out.empty() ? "" : ", ") + t->String();
    return out;
  }
};

// A short form of a parameter type: the primitive's kind and size, a class's simple
// name.
std::string shortType(const mast::Ref<mast::Type>& t) {
  // A null type reads as an empty text. The patterns must match the whole text, so a type that
  // merely contains a reference or a primitive, such as a variadic array, is not shortened.
  std::string text = t ? t->String() : "";
  static const std::regex reference(R"(pointer\(reference\(([^)]*)\)\))");
  std::smatch m;
  // pointer(reference(java/lang/Object)) becomes Object.
  if (std::regex_match(text, m, reference)) return mast::FunctionName(m[1].str());
  static const std::regex primitive(R"(primitive\((\w+), (\d+), \w+\))");
  // primitive(int, 32, false) becomes int32. The third field is dropped, so two primitives that
  // differ in it alone would read the same.
  if (std::regex_match(text, m, primitive)) return m[1].str() + m[2].str();
  return text;
}

// Translates the given files as one project, each a pair of path and source, with the model
// java/lang as the library. Problems in the sources stay in run.Problems for the tests to examine;
// just an error of the run itself fails here.
Translated Translate(std::initializer_list<std::pair<std::string, std::string>> files) {
  Project project(files, false);
  auto context = TranspilationContextForSymbols(project.Context());
  Translated out{symbolsWithDependencies(context, {ModelJavaLang()}, false, TranspilerModeDefault, nullptr), {}};
  // The message is evaluated on failure alone, so Err is not dereferenced when it is null. The
  // check does not end the test: the tables are still filled from what the run returned.
  EXPECT_EQ(out.run.Err, nullptr) << out.run.Err->Text();
  // A std::function and not a plain lambda variable with auto, because the walk calls itself for
  // the members of a struct.
  std::function<void(const mast::Ref<mast::Declaration>&)> collect = [&](const mast::Ref<mast::Declaration>& d) {
    // The '!' separates the plain name from the mangled suffix; a function without it already
    // reads plainly and needs no entry.
    if (auto f = mast::As<mast::Function>(d); f && f->Name.find('!') != std::string::npos) {
      std::string plain = mast::FunctionName(mast::SplitMangledName(f->Name).first) + "(";
      for (const auto& p : f->Parameters.value_or(std::vector<mast::Ref<mast::Variable>>{})) {
        // An opening bracket at the end means that no parameter is written yet, so the comma is
        // left out: int and long give h(int32,int64).
        plain += (plain.back() == '(' ? "" : ",") + shortType(p->Type);
      }
      out.readable[f->Name] = plain + ")";
      // Functions of different classes can share a member part; the one collected last then
      // decides the text.
      out.readableMembers[mast::FunctionName(f->Name)] = plain + ")";
    }
    // Methods stand among the declarations of their struct, so the walk goes down into structs at
    // whatever depth.
    if (auto ts = mast::As<mast::TypeStruct>(d); ts && ts->Declarations) {
      for (const auto& member : *ts->Declarations) collect(member);
    }
  };
  for (const auto& [path, package] : out.run.Packages) {
    for (const auto& d : package->Declarations.value_or(std::vector<mast::Ref<mast::Declaration>>{})) collect(d);
  }
  // Without the library's functions, callees such as internalConcat and the String constructor
  // would keep their mangled names in the expected texts.
  for (const auto& [path, package] : ModelJavaLang()->Packages().Packages) {
    for (const auto& d : package->Declarations.value_or(std::vector<mast::Ref<mast::Declaration>>{})) collect(d);
  }
  return out;
}

// Each c method makes one call, and its body shows both the overload chosen and the conversion
// written around the argument. Where a call is refused, the surrounding statements must still be
// translated.
TEST(JavaCalls, OverloadResolutionChoosesAsJavacDoes) {
  auto t = Translate({{"p/O.java", R"(package p;

public class O {
  static int f(int x) { return 1; }
  static int f(long x) { return 2; }
  static int f(double x) { return 3; }
  static int f(Integer x) { return 4; }
  static int f(Object x) { return 5; }
  static int g(long x) { return 1; }
  static int g(float x) { return 2; }
  static int h(int a, long b) { return 1; }
  static int h(long a, int b) { return 2; }
  static int v(int... xs) { return 0; }
  static int n(int x) { return 0; }
  static int cByte(byte b) { return f(b); }
  static int cChar(char c) { return f(c); }
  static int cLong(long l) { return f(l); }
  static int cFloat(float x) { return f(x); }
  static int cBoxed(Integer i) { return f(i); }
  static int cString(String s) { return f(s); }
  static int cShort(short s) { return g(s); }
  static int cAmbiguous(int a) { int r = 0; r = h(a, a); return r; }
  static int cNone() { return v(); }
  static int cArray(int[] a) { return v(a); }
  static int cTwo() { return v(1, 2); }
  static int cNull() { return n(null); }
  static int cUnknown() { int r = 1; r = nope(1); return r; }
}
)"}});
  // int, long and double can all take a byte by widening, and int is the most specific of them.
  // Integer and Object would need boxing, which Java tries only when no overload applies without
  // it.
  EXPECT_EQ(t.Body("p/O", "cByte"), "block([return([call(f(int32), [cast(b, primitive(int, 32, false))])])])");
  EXPECT_EQ(t.Body("p/O", "cChar"), "block([return([call(f(int32), [cast(c, primitive(int, 32, false))])])])");
  EXPECT_EQ(t.Body("p/O", "cLong"), "block([return([call(f(int64), [l])])])");
  // Of the primitive overloads only double can take a float, so the argument is widened to 64
  // bits.
  EXPECT_EQ(t.Body("p/O", "cFloat"), "block([return([call(f(float64), [cast(x, primitive(float, 64, false))])])])");
  // The exact type wins without unboxing, and the argument is passed with no cast.
  EXPECT_EQ(t.Body("p/O", "cBoxed"), "block([return([call(f(Integer), [i])])])");
  // Object is the one overload that a String can reach; the step to the superclass is written as a
  // cast.
  EXPECT_EQ(t.Body("p/O", "cString"), "block([return([call(f(Object), [cast(s, pointer(reference(java/lang/Object)))])])])");
  // long is a subtype of float for Java: the long overload is the more specific.
  EXPECT_EQ(t.Body("p/O", "cShort"), "block([return([call(g(int64), [cast(s, primitive(int, 64, false))])])])");
  // For two int arguments h(int, long) is more specific in the first parameter and h(long, int) in
  // the second, so neither wins.
  EXPECT_TRUE(t.Reported("call is ambiguous"));
  // The refused call alone becomes unsupported; the declaration, the assignment around it and the
  // return are kept.
  EXPECT_EQ(t.Body("p/O", "cAmbiguous"),
            "block([declaration([r], [primitive(int, 32, false)], [0], ModifierVisibilityPublic), =(r, unsupported), return([r])])");
  // No variable arguments make an empty array of length 0, not a nil.
  EXPECT_EQ(t.Body("p/O", "cNone"), "block([return([call(v(variadic(array(primitive(int, 32, false), primitive(int, 32, false), 0))), "
                                    "[make(array(primitive(int, 32, false), primitive(int, 32, false), 0), 0)])])])");
  // An int[] already is the parameter's array and is passed as it is, not wrapped in another.
  EXPECT_EQ(t.Body("p/O", "cArray"), "block([return([call(v(variadic(array(primitive(int, 32, false), primitive(int, 32, false), 0))), [a])])])");
  EXPECT_EQ(t.Body("p/O", "cTwo"), "block([return([call(v(variadic(array(primitive(int, 32, false), primitive(int, 32, false), 0))), "
                                   "[composite(array(primitive(int, 32, false), primitive(int, 32, false), 0), [1, 2])])])])");
  EXPECT_TRUE(t.Reported("unknown function"));
  EXPECT_EQ(t.Body("p/O", "cUnknown"),
            "block([declaration([r], [primitive(int, 32, false)], [1], ModifierVisibilityPublic), =(r, unsupported), return([r])])");
}

TEST(JavaCalls, ReceiversAndOuterInstances) {
  auto t = Translate({{"p/R.java", R"(package p;

public class R {
  int base;
  int own(int x) { return x; }
  static int stat(int x) { return x; }
  static R make() { return null; }
  int cThis() { return own(1); }
  int cStaticThroughInstance(R r) { return r.stat(2); }
  int cStaticThroughCall() { int v = 0; v = make().stat(3); return v; }
  static int cInstanceThroughClass() { int v = 0; v = R.own(4); return v; }
  int cOnVariable(R r) { return r.own(5); }
  int cArray(int[] a) { int v = 0; v = a.clone(); return v; }
  static int cStaticContext() { int v = 0; v = own(6); return v; }
  int cWrongCount() { int v = 0; v = own(1, 2); return v; }
  class Inner {
    int up() { return own(7); }
    class Deeper {
      int twoUp() { return own(8); }
    }
  }
  class Other {
    Inner make() { return new Inner(); }
  }
  Inner create() { return new Inner(); }
  static Inner none() { return new Inner(); }
  static R plain() { return new R(); }
}
)"}});
  const std::string own = "own(int32)";
  // Instance methods begin with the assumption that `this` (and an inner class's
  // enclosing instance) is not null.
  const std::string self = "block([never_nil(this), ";
  const std::string inner = "block([never_nil(this), never_nil(select(this, @@outer)), ";
  // An unqualified call selects on `this` without a guard, since the assumption at the start of
  // the body covers it.
  EXPECT_EQ(t.Body("p/R", "cThis"), self + "return([call(select(this, " + own + "), [1])])])");
  // A static method through an instance: the callee is the function, the instance
  // is not evaluated; through a call that computes it, refused.
  EXPECT_EQ(t.Body("p/R", "cStaticThroughInstance"), self + "return([call(stat(int32), [2])])])");
  EXPECT_EQ(t.Body("p/R", "cStaticThroughCall"),
            self + "declaration([v], [primitive(int, 32, false)], [0], ModifierVisibilityPublic), =(v, unsupported), return([v])])");
  EXPECT_TRUE(t.Reported("unsupported AST node: MethodCallExpr at 10:45 (in "));
  // R.own(4) names an instance method through its class, where there is no receiver.
  EXPECT_TRUE(t.Reported("cannot call method as function"));
  // A parameter may be null, unlike `this`, so the receiver is guarded before the method is
  // selected.
  EXPECT_EQ(t.Body("p/R", "cOnVariable"), self + "return([call(select(ensure_not_nil(r), " + own + "), [5])])])");
  // An array has no class in which a.clone() could be looked up.
  EXPECT_TRUE(t.Reported("not a named type"));
  // In a static method the unqualified own(6) would need `this`, which its scope does not hold.
  EXPECT_TRUE(t.Reported("unknown identifier: this (in "));
  EXPECT_TRUE(t.Reported("unknown function:\n[]interface {}{\n    nil,\n    \"own\""));
  EXPECT_EQ(t.Body("p/R//Inner", "up"),
            inner + "return([call(select(ensure_not_nil(select(this, @@outer)), " + own + "), [7])])])");
  // own belongs to R, two classes out, so the receiver takes one @@outer step from Deeper to Inner
  // and another from Inner to R. The guard stands around the whole path.
  EXPECT_EQ(t.Body("p/R//Inner//Deeper", "twoUp"),
            inner + "return([call(select(ensure_not_nil(select(select(this, @@outer), @@outer)), " + own + "), [8])])])");
  // An inner class gets the innermost enclosing instance of its outer class, also
  // from another inner class; a static context has none.
  EXPECT_EQ(t.Body("p/R", "create"), self + "return([call(Inner(R), [this])])])");
  // The instance passed is the R that encloses Other, not the Other itself, because Inner is
  // declared in R.
  EXPECT_EQ(t.Body("p/R//Other", "make"), inner + "return([call(Inner(R), [select(this, @@outer)])])])");
  EXPECT_EQ(t.Body("p/R", "none"), "block([return([unsupported])])");
  // R is a top-level class, so its creation passes no enclosing instance.
  EXPECT_EQ(t.Body("p/R", "plain"), "block([return([call(R(), [])])])");
  ExpectNoScopeLeak(t.run.Problems);
}

TEST(JavaCalls, CastsLiteralsConditionalsConcatenationAndAssertions) {
  // Base has no constructor without parameters, so Java requires each constructor of K to reach
  // Base(int): K(int) does so directly and K() through this(0).
  auto t = Translate({{"p/Base.java", "package p;\n\npublic class Base {\n  Base(int x) {}\n}\n"},
                      {"p/K.java", R"(package p;

public class K extends Base {
  K(int x) { super(x); }
  K() { this(0); }
  Base up() { return (Base) this; }
  K down(Base b) { return (K) b; }
  int narrow(double d) { return (int) d; }
  Integer box(int i) { return (Integer) i; }
  Class literal() { return String.class; }
  boolean same() { return String.class == String.class; }
  int pick(boolean b, int x) { return b ? x : 'a'; }
  int pickBoxed(Boolean b, Integer x) { return b ? x : 5; }
  int notBoolean(int c) { int r = 0; r = c ? 1 : 2; return r; }
  String s1(int x) { return "x" + x; }
  String s2(int x) { return x + "x"; }
  String s3(String s) { return s + "x"; }
  String s4() { return "x" + null; }
  String s5(char c) { return "" + c; }
  String s6(int[] a) { String r = ""; r = "x" + a; return r; }
  String s7() { return "" + 1 + 2; }
  String s8() { return 1 + 2 + ""; }
  void check(int x) { assert x > 0 : "neg"; }
  void checkBare(int x) { assert x > 0; }
  int length(String s) { return "abc".length(); }
}
)"}});
  const std::string self = "block([never_nil(this), ";
  // The superclass part is a member of the struct, so the upcast of `this` is a select and no cast
  // appears; the downcast in the next check is a cast.
  EXPECT_EQ(t.Body("p/K", "up"), self + "return([select(this, @p/Base)])])");
  EXPECT_EQ(t.Body("p/K", "down"), self + "return([cast(b, pointer(reference(p/K)))])])");
  EXPECT_EQ(t.Body("p/K", "box"), self + "return([call(Integer(int32), [i])])])");
  const std::string text = "String(string37)";  // the String constructor of a primitive string
  EXPECT_EQ(t.Body("p/K", "literal"), self + "return([call(Class(String,String,String), [call(" + text + ", [\"String\"]), call(" +
                                          text + ", [\"java.lang.String\"]), call(" + text + ", [\"String\"])])])])");
  // Two class literals are two objects: they compare by name.
  EXPECT_TRUE(t.Body("p/K", "same").find("return([==(select(call(select(call(Class(String,String,String)") != std::string::npos)
      << t.Body("p/K", "same");
  // NaN is the one value unequal to itself and gives 0. 3e9 gives 2147483647 and -3e9 gives
  // -2147483648, as Java's saturating conversion does. The cast is reached just by values between
  // the limits: 2.9 gives 2, and 2147483647.5, still below 2147483648.0, gives 2147483647.
  EXPECT_EQ(t.Body("p/K", "narrow"),
            self + "return([conditional(!=(d, d), [0, conditional(>=(d, 2147483648.0), [2147483647, conditional(<=(d, "
                   "-2147483648.0), [-2147483648, cast(d, primitive(int, 32, false))])])])])])");
  // The char literal stands beside an int and becomes its code, 97.
  EXPECT_EQ(t.Body("p/K", "pick"), self + "return([conditional(b, [x, 97])])])");
  // With an Integer and an int as branches Java's conditional has type int, so x is unboxed too
  // and not only the condition.
  EXPECT_EQ(t.Body("p/K", "pickBoxed"), self + "return([conditional(select(b, value), [select(x, value), 5])])])");
  EXPECT_TRUE(t.Reported("not a boolean type: c (in "));
  // A primitive string and an int: one "+"; the other order, a String object's
  // internalConcat; constants fold.
  EXPECT_EQ(t.Body("p/K", "s1"), self + "return([call(" + text + ", [+(\"x\", convert(x, primitive(string, 37, false)))])])])");
  EXPECT_EQ(t.Body("p/K", "s2"), self + "return([call(select(call(" + text + ", [convert(x, primitive(string, 37, false))]), "
                                        "internalConcat(String)), [call(" + text + ", [\"x\"])])])])");
  // In Java null + "x" is "nullx", so s is not used as the receiver itself but passes through
  // internalToString first.
  EXPECT_EQ(t.Body("p/K", "s3"), self + "return([call(select(call(" + text + ", [call(internalToString(String), [s])]), "
                                        "internalConcat(String)), [call(" + text + ", [\"x\"])])])])");
  // null counts as the constant text "null" here and folds with its neighbour.
  EXPECT_EQ(t.Body("p/K", "s4"), self + "return([call(" + text + ", [\"xnull\"])])])");
  // The char is boxed so that the Character overload is chosen; it must be appended as a character
  // and not as its number.
  EXPECT_EQ(t.Body("p/K", "s5"), self + "return([call(select(call(" + text + ", [\"\"]), internalConcat(Character)), "
                                        "[call(Character(char16), [c])])])])");
  // An operand of array type makes the whole assignment unsupported, not just its right side; the
  // statements around it are kept.
  EXPECT_EQ(t.Body("p/K", "s6"), self + "declaration([r], [pointer(reference(java/lang/String))], [call(" + text +
                                        ", [\"\"])], ModifierVisibilityPublic), unsupported, return([r])])");
  EXPECT_TRUE(t.Reported("unsupported type: array("));
  // "+" groups to the left: ("" + 1) + 2 is "1" and then "12".
  EXPECT_EQ(t.Body("p/K", "s7"), self + "return([call(" + text + ", [\"12\"])])])");
  // Here 1 + 2 is added as numbers before the string is met, which gives "3"; the last "+" is
  // still a call and is not folded.
  EXPECT_EQ(t.Body("p/K", "s8"), self + "return([call(select(call(" + text + ", [\"3\"]), internalConcat(String)), [call(" + text +
                                        ", [\"\"])])])])");
  // The assertion becomes a throw under the negated condition. The message is cast to Object to
  // match the parameter of the constructor AssertionError(Object).
  EXPECT_EQ(t.Body("p/K", "check"), self + "if(!(>(x, 0)), block([throw(call(AssertionError(Object), [cast(call(" + text +
                                           ", [\"neg\"]), pointer(reference(java/lang/Object)))]))]), <nil>)])");
  // Without a message the constructor without parameters is called.
  EXPECT_EQ(t.Body("p/K", "checkBare"), self + "if(!(>(x, 0)), block([throw(call(AssertionError(), []))]), <nil>)])");
  // A string literal's method is called on its String object.
  EXPECT_TRUE(t.Reported("\"java/lang/String//length\""));
  // super(x) and this(0) call the constructor bodies of the superclass and the class.
  std::string constructors;
  // Both constructors of K have the same plain name and differ in the suffix alone, so their
  // bodies are joined and searched together.
  for (const auto& d : *FindClass(t.run.Packages, "p/K")->Declarations) {
    if (auto f = mast::As<mast::Function>(d); f && f->Name.find("@@constructor") != std::string::npos) {
      constructors += f->Body->String() + "\n";
    }
  }
  // The constructor body is called on a new, empty Base, and its result is assigned to the
  // superclass part of `this`.
  EXPECT_NE(constructors.find("=(select(this, @p/Base), call(select(&(composite(reference(p/Base), [])), @@constructor!"),
            std::string::npos)
      << constructors;
  // this(0) works in the same way on an empty K, but its result replaces the whole of `this`.
  EXPECT_NE(constructors.find("=(this, call(select(&(composite(reference(p/K), [])), @@constructor!"), std::string::npos)
      << constructors;
  ExpectNoScopeLeak(t.run.Problems);
}

TEST(JavaCalls, ClassNamesAndTypeArguments) {
  auto t = Translate({{"p/G.java", R"(package p;

public class G {
  static int stat(int x) { return x; }
  int viaClassName() { return G.stat(1); }
  static int viaClassNameStatic() { return G.stat(2); }
  static <U> U id(U u) { return u; }
  static Object implicitArgument(Object o) { return id(o); }
  static String explicitArgument(String s) { return G.<String>id(s); }
  static Box<String> box() { return null; }
  static String fromBox(Box<String> b) { return b.get(); }
}

class Box<T> {
  T value;
  T get() { return value; }
}
)"}});
  // The class name before the dot adds no receiver: the call is the same from an instance method
  // and from a static one.
  EXPECT_EQ(t.Body("p/G", "viaClassName"), "block([never_nil(this), return([call(stat(int32), [1])])])");
  EXPECT_EQ(t.Body("p/G", "viaClassNameStatic"), "block([return([call(stat(int32), [2])])])");
  // A generic method without explicit type arguments gets java/lang/Object; with
  // them, theirs; a method of a generic class the receiver instance's.
  EXPECT_EQ(t.ReturnedCallTypeArguments("p/G", "implicitArgument"), "pointer(reference(java/lang/Object))");
  EXPECT_EQ(t.ReturnedCallTypeArguments("p/G", "explicitArgument"), "pointer(reference(java/lang/String))");
  EXPECT_EQ(t.Body("p/G", "fromBox"), "block([return([call(select(ensure_not_nil(b), get()), [])])])");
  EXPECT_EQ(t.ReturnedCallTypeArguments("p/G", "fromBox"), "pointer(reference(java/lang/String))");
  // The whole source is valid, so no problem at all may be reported; the message lists those that
  // were.
  EXPECT_EQ(t.run.Problems.size(), 0u) << ::testing::PrintToString(ProblemTexts(t.run.Problems));
}

TEST(JavaCalls, EnumReceiversAndCreationsThatJavaRefuses) {
  auto t = Translate({{"p/E.java", R"(package p;

public class E {
  enum Color {
    RED, GREEN;

    int code() { return 7; }
  }
  static abstract class Shape {}
  interface Named {}
  static int colorCode() { return Color.RED.code(); }
  static Object abstractOne() { Object o = null; o = new Shape(); return o; }
  static Object interfaceOne() { Object o = null; o = new Named(); return o; }
}
)"}});
  // A method of an enum constant is called on its companion object.
  EXPECT_EQ(t.Body("p/E", "colorCode"),
            "block([return([call(select(ensure_not_nil(call(@@box(Color), [&(composite(reference(p/E//Color), [\"RED\"]))])), "
            "code()), [])])])");
  // The position is that of the type name after `new`, not of the whole creation.
  EXPECT_TRUE(t.Reported("(error) cannot instantiate an abstract class: ClassOrInterfaceType at 12:58 (in "));
  EXPECT_TRUE(t.Reported("(error) cannot instantiate an interface: ClassOrInterfaceType at 13:59 (in "));
  // A refused creation makes the whole assignment unsupported, while a refused call in the tests
  // above leaves the assignment in place.
  EXPECT_EQ(t.Body("p/E", "abstractOne"),
            "block([declaration([o], [pointer(reference(java/lang/Object))], [nil], ModifierVisibilityPublic), unsupported, "
            "return([o])])");
}

// Calls desugarEnumLabel directly on nodes made by hand, so neither a source nor a switch
// statement is involved.
TEST(JavaCalls, EnumLabelsAreTheirConstants) {
  BodyFixture f;
  auto color = mast::MakeNode<mast::TypeEnum>();
  color->Name = "p/Color";
  auto label = jast::MakeNode<jast::NameExpr>();
  label->Name = jast::MakeNode<jast::SimpleName>("RED");
  auto constant = f.t->desugarEnumLabel(*f.ctx, label, color);
  ASSERT_EQ(constant.Err, nullptr);
  // The same value as the constant written with its enum's name.
  EXPECT_EQ(constant.Node->String(), "&(composite(reference(p/Color), [\"RED\"]))");
  // A label must be a plain name; any other expression is refused with an error.
  auto qualified = jast::MakeNode<jast::FieldAccessExpr>();
  EXPECT_TRUE(ContainsError(f.t->desugarEnumLabel(*f.ctx, qualified, color).Err, ErrUnsupportedASTNode));
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
