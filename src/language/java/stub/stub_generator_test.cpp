/*
 * Builds small library types in the model by hand, has each turned into a Java stub, and checks
 * the printed source, the errors and the table of allowed partial paths. A row's closure yields a
 * Library, StubOf feeds it to Stub in a fresh scope, and Printed turns the resulting unit into
 * text for an exact comparison. The units are also written below one temporary root and compiled
 * together, so no two rows may declare the same class. The failure cases go through StubOf as
 * well, but look for an error and a null unit.
 */
#include "language/java/stub/stub_generator.h"

#include <gtest/gtest.h>

#include <functional>

#include "language/java/ast/format.h"
#include "language/java/ast/stub/write_stub.h"
#include "language/java/stub/allowed_partial_paths.h"
#include "language/java/stub/stub_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::stub {
namespace {

using namespace testing;

// What a stub is made of: the type, its companion for an enum, the Java declarators
// of fields, and the declarations the scope knows besides.
struct Library {
  m::Ref<m::Type> type;
  // Set only for an enum that is itself the stubbed type. The companion of a nested enum sits
  // among the declarations of the enclosing class instead.
  m::Ref<m::TypeStruct> companion;
  // Keyed by the model variable node, so a test must put the very same node into the class and
  // into this map.
  TranspilerDeclarations declarations;
  // Empty in every row but the one on final fields.
  std::vector<m::Ref<m::Declaration>> known;
};

// A Java declarator whose initializer is `initializer`.
jast::Ref<jast::Node> Declarator(jast::Ref<jast::Expression> initializer) {
  auto d = jast::MakeNode<jast::VariableDeclarator>();
  d->Initializer = std::move(initializer);
  return d;
}

// The digits are kept as text without a sign, so a negative number needs a UnaryExpr around the
// literal.
jast::Ref<jast::Expression> IntLiteral(const std::string& text) { return jast::MakeNode<jast::IntegerLiteralExpr>(text); }

// Workspace and scope are new on each call, so nothing declared for one row can influence the
// next. The scope gets its own level pushed before the known declarations go in.
StubResult StubOf(const Library& library) {
  model::Workspace workspace = model::NewWorkspaceForDataPath("/nonexistent-cache", "/nonexistent");
  m::Scope scope = m::Scope::NewScope();
  scope.Push();
  for (const auto& d : library.known) scope.AddDeclaration(d);
  return Stub(workspace, scope, library.declarations, library.type, library.companion);
}

// Ignoring existing locations makes the layout depend on the tree alone. The check is an EXPECT
// because gtest's ASSERT macros return without a value and cannot be used in a function that
// returns a string.
std::string Printed(const StubResult& stub) {
  auto printed = jast::Format(stub.Unit, {jast::FormatOptionIgnoreExistingLocations()});
  EXPECT_EQ(printed.Err, nullptr);
  return printed.Text;
}

// The library is a closure, so its nodes are built when the row runs and are not shared with other
// rows. The expected text is compared byte for byte, tabs and final newline included.
struct Row {
  std::string name;
  std::function<Library()> library;
  std::string expected;
};

m::Ref<m::Type> String() { return Class("java/lang/String"); }

std::vector<Row> Rows() {
  std::vector<Row> rows;
  // The body of a stub constructor has no super call, so Java inserts super() and a subclass
  // compiles only if its superclass has a reachable constructor without parameters. Counter
  // declares just Counter(int), hence the added public Counter(), which is printed first.
  rows.push_back({"ConstructorsWithParametersOnlyGetAPublicOneWithout", [] {
                    // A stub method with a result needs its return statement even after
                    // unsupported(), because to javac that call is an ordinary one that may come
                    // back.
                    return Library{ClassDeclaration("p/Counter", Public,
                                                    {Constructor("p/Counter", Protected, {Var("start", m::TypeInteger32)}),
                                                     Method("p/Counter//next", Public, {}, m::TypeInteger32)})};
                  },
                  R"(package p;

public class Counter {
	public Counter() {
		Kelvatrix.unsupported();
	}
	protected Counter(int start) {
		Kelvatrix.unsupported();
	}
	public int next() {
		Kelvatrix.unsupported();
		return 0;
	}
}
)"});
  // The package-private Plain() counts as visible, so nothing is added, and it keeps its place and
  // its lack of a modifier.
  rows.push_back({"AVisibleConstructorWithoutParametersIsEnough", [] {
                    return Library{ClassDeclaration("p/Plain", Public,
                                                    {Constructor("p/Plain", PackagePrivate),
                                                     Constructor("p/Plain", Public, {Var("name", String())})})};
                  },
                  R"(package p;

public class Plain {
	Plain() {
		Kelvatrix.unsupported();
	}
	public Plain(java.lang.String name) {
		Kelvatrix.unsupported();
	}
}
)"});
  // Java passes the enclosing instance to an inner class by itself, so printing it as a parameter
  // would change how the constructor is called.
  rows.push_back({"TheEnclosingInstanceIsNoParameter", [] {
                    // Once @@outer is dropped this constructor has no parameters left, so the stub
                    // shows a single Inner() and no added one. Outer declares no constructor and
                    // gets none either.
                    auto inner = ClassDeclaration("p/Outer//Inner", Public,
                                                  {Constructor("p/Outer//Inner", Public, {Var("@@outer", Class("p/Outer"))})});
                    return Library{ClassDeclaration("p/Outer", Public, {inner})};
                  },
                  R"(package p;

public class Outer {
	public class Inner {
		public Inner() {
			Kelvatrix.unsupported();
		}
	}
}
)"});
  // Interface methods print in three ways: area is abstract and has no body, name has a body and
  // therefore needs the default keyword, and unit is static and takes a body without it.
  rows.push_back({"PrivateConstructorsOnlyAndInterfacesGetNone", [] {
                    auto shape = ClassDeclaration("p/Shapes//Shape", Public | m::ModifierInterface | m::ModifierAbstract,
                                                  {Method("p/Shapes//Shape//area", Public | m::ModifierAbstract, {},
                                                          m::TypeFloat64),
                                                   Method("p/Shapes//Shape//name", Public, {}, String()),
                                                   Method("p/Shapes//Shape//unit", Public | m::ModifierStatic, {},
                                                          String())},
                                                  {Class("java/lang/Object")});
                    // The private constructor is left out, and unlike the protected one of Counter
                    // it does not bring a public one without parameters into the stub.
                    return Library{ClassDeclaration("p/Shapes", Public | m::ModifierFinal,
                                                    {Constructor("p/Shapes", Private, {Var("x", m::TypeInteger32)}),
                                                     shape})};
                  },
                  R"(package p;

public final class Shapes {
	public abstract interface Shape {
		public abstract double area();
		default public java.lang.String name() {
			Kelvatrix.unsupported();
			return null;
		}
		public static java.lang.String unit() {
			Kelvatrix.unsupported();
			return null;
		}
	}
}
)"});
  // A method whose path is in the table calls evaluatePartialPath() and any other calls
  // unsupported(), which trim and strip show side by side. Package-private members are split: the
  // method strip is printed, the field cache is not. The private members and @@init stay out.
  rows.push_back({"AllowedPartialPathsEvaluateAndPrivateMembersStayOut", [] {
                    // The class needs this real path because the table's keys consist of the class
                    // path and the method name, here org/apache/commons/lang3/StringUtils//trim.
                    // The overload suffix that Method appends is not part of a key.
                    std::string cls = "org/apache/commons/lang3/StringUtils";
                    return Library{ClassDeclaration(cls, Public,
                                                    {Var(cls + "//EMPTY", String(), Public | m::ModifierStatic),
                                                     Var(cls + "//cache", String(), PackagePrivate),
                                                     Var(cls + "//secret", String(), Private),
                                                     Method(cls + "//trim", Public | m::ModifierStatic,
                                                            {Var("str", String())}, m::TypeInteger32),
                                                     Method(cls + "//strip", PackagePrivate | m::ModifierStatic,
                                                            {Var("str", String())}, String()),
                                                     Method(cls + "//helper", Private, {}, m::TypeBoolean),
                                                     Method(cls + "//@@init", Public, {}),
                                                     Method(cls + "//native0", Public | m::ModifierNative, {},
                                                            m::TypeCharacterUnsigned16)})};
                  },
                  R"(package org.apache.commons.lang3;

public class StringUtils {
	public static java.lang.String EMPTY;
	public static int trim(java.lang.String str) {
		Kelvatrix.evaluatePartialPath();
		return 0;
	}
	static java.lang.String strip(java.lang.String str) {
		Kelvatrix.unsupported();
		return null;
	}
	public char native0() {
		Kelvatrix.unsupported();
		return 0x0;
	}
}
)"});
  // Java demands a value for a final field. A literal is kept, which leaves NONE and NAME
  // compile-time constants, while any other expression gives way to unsupportedObject(), cast to
  // the box type so that it unboxes to int. LIST and ALL, whose initializer is null, do not appear
  // in the stub, though the import for List does.
  rows.push_back({"FinalFieldsKeepLiteralsOrBecomeUnsupported", [] {
                    std::string cls = "p/Limits";
                    auto minusOne = Var(cls + "//NONE", m::TypeInteger32, Public | m::ModifierStatic | m::ModifierFinal);
                    auto computed = Var(cls + "//SIZE", m::TypeInteger32, Public | m::ModifierStatic | m::ModifierFinal);
                    auto name = Var(cls + "//NAME", String(), Public | m::ModifierStatic | m::ModifierFinal);
                    auto list = Var(cls + "//LIST", Interface("java/util/List"), Public | m::ModifierStatic | m::ModifierFinal);
                    auto array = Var(cls + "//ALL", ArrayOf(m::TypeInteger32), Public | m::ModifierStatic | m::ModifierFinal);
                    Library library{ClassDeclaration(cls, Public, {minusOne, computed, name, list, array})};
                    // Java has no negative literals: -1 is a minus applied to 1, and it still has
                    // to be kept as it is.
                    auto negative = jast::MakeNode<jast::UnaryExpr>(IntLiteral("1"), jast::UnaryExprOperator("-"));
                    library.declarations[minusOne] = Declarator(negative);
                    // The sum of 1 and 2 is constant too, but it is no literal, so SIZE loses it.
                    library.declarations[computed] = Declarator(
                        jast::MakeNode<jast::BinaryExpr>(IntLiteral("1"), IntLiteral("2"), jast::BinaryExprOperator("+")));
                    library.declarations[name] = Declarator(jast::MakeNode<jast::StringLiteralExpr>("kvx"));
                    library.declarations[list] = Declarator(jast::MakeNode<jast::NullLiteralExpr>());
                    library.declarations[array] = Declarator(jast::MakeNode<jast::NullLiteralExpr>());
                    // Gives the scope declarations for the two library types that the fields name,
                    // one a class and the other an interface.
                    library.known = {ClassDeclaration("java/lang/String", Public | m::ModifierFinal, {}),
                                     ClassDeclaration("java/util/List", Public | m::ModifierInterface, {})};
                    return library;
                  },
                  R"(package p;

import java.util.List;

public class Limits {
	public static final int NONE = -1;
	public static final int SIZE = (java.lang.Integer) Kelvatrix.unsupportedObject();
	public static final java.lang.String NAME = "kvx";
}
)"});
  // Signatures spell out full names throughout, and imports are listed besides. List and Map share
  // the package java.util with Inventory, and String and Integer are in java.lang, so none of them
  // is imported. Method is in java.lang.reflect, a package of its own, and is.
  rows.push_back({"ImportsOutsideTheOwnPackageAndJavaLang", [] {
                    std::string cls = "java/util/Inventory";
                    auto method = Method(cls + "//lookup", Public,
                                         {Var("names", Generic(Interface("java/util/List"), {String()})),
                                          Var("method", Class("java/lang/reflect/Method"))},
                                         Generic(Interface("java/util/Map"),
                                                 {String(), Class("java/lang/Integer")}));
                    // A nested type is separated by a double slash in the model and by a dot in
                    // Java, so this result reads java.util.Map.Entry.
                    auto entry = Method(cls + "//first", Public, {}, Interface("java/util/Map//Entry"));
                    return Library{ClassDeclaration(cls, Public, {method, entry})};
                  },
                  R"(package java.util;

import java.lang.reflect.Method;

public class Inventory {
	public java.util.Map<java.lang.String, java.lang.Integer> lookup(java.util.List<java.lang.String> names, java.lang.reflect.Method method) {
		Kelvatrix.unsupported();
		return null;
	}
	public java.util.Map.Entry first() {
		Kelvatrix.unsupported();
		return null;
	}
}
)"});
  rows.push_back({"GenericsWildcardsArraysAndVariableArity", [] {
                    std::string cls = "p/Box";
                    auto box = ClassDeclaration(cls, Public, {});
                    // A bound of java/lang/Object says nothing in Java and is not printed, so the
                    // class reads Box<T>.
                    auto t = m::MakeNode<m::TypeGenericParameter>("T", Class("java/lang/Object"));
                    box->TypeParameters = std::vector<m::Ref<m::TypeGenericParameter>>{t};
                    // The wildcard takes its lower bound first and its upper bound second. With
                    // only the second set it prints as ? extends T, and in sink, with only the
                    // first, as ? super java.lang.Integer.
                    auto put = Method(cls + "//put", Public,
                                      {Var("items", Generic(Interface("java/util/List"),
                                                            {m::MakeNode<m::TypeWildcard>(nullptr, Interface("T"))})),
                                       Var("rest", m::MakeNode<m::TypeVariadicParameter>(ArrayOf(String())))},
                                      ArrayOf(ArrayOf(m::TypeInteger64)));
                    auto u = m::MakeNode<m::TypeGenericParameter>("U", Interface("java/lang/Comparable"));
                    // The method repeats the T of its class and adds U, and the stub prints U
                    // alone. Printing T again would declare a new parameter that hides the one of
                    // Box. This T is a separate node from the one above, so the match cannot rest
                    // on node identity.
                    put->TypeParameters =
                        std::vector<m::Ref<m::TypeGenericParameter>>{m::MakeNode<m::TypeGenericParameter>("T", Class("java/lang/Object")), u};
                    // A static method cannot use the T of its class, so it brings its own V, which
                    // is printed. V is a plain reference without a package, and no import comes of
                    // it.
                    auto of = Method(cls + "//of", Public | m::ModifierStatic, {Var("value", Interface("V"))},
                                     Generic(Class(cls), {Interface("V")}));
                    of->TypeParameters = std::vector<m::Ref<m::TypeGenericParameter>>{
                        m::MakeNode<m::TypeGenericParameter>("V", Class("java/lang/Number"))};
                    // The last argument of the second generic instance marks it as raw, so it
                    // prints as java.util.List although String is given as its type argument.
                    auto sink = Method(cls + "//sink", Public,
                                       {Var("out", Generic(Interface("java/util/List"),
                                                           {m::MakeNode<m::TypeWildcard>(Class("java/lang/Integer"), nullptr)})),
                                        Var("raw", m::MakeNode<m::TypeGenericInstance>(Interface("java/util/List"),
                                                                                       std::vector<m::Ref<m::Type>>{String()}, true))});
                    // The throws clause must survive, since Java rejects a catch block for a
                    // checked exception that the try body cannot throw. The exception type is
                    // imported like a parameter's type.
                    sink->Throws = std::vector<m::Ref<m::TypeNamed>>{m::MakeNode<m::TypePointer>(
                        m::MakeNode<m::TypeReference>("java/io/IOException"))};
                    box->Declarations = std::vector<m::Ref<m::Declaration>>{put, of, sink};
                    return Library{box};
                  },
                  R"(package p;

import java.io.IOException;
import java.util.List;

public class Box<T> {
	public <U extends java.lang.Comparable> long[][] put(java.util.List<? extends T> items, java.lang.String... rest) {
		Kelvatrix.unsupported();
		return null;
	}
	public static <V extends java.lang.Number> p.Box<V> of(V value) {
		Kelvatrix.unsupported();
		return null;
	}
	public void sink(java.util.List<? super java.lang.Integer> out, java.util.List raw) throws java.io.IOException {
		Kelvatrix.unsupported();
	}
}
)"});
  // Constants are sorted by byte value and not kept in the order given, so uppercase names come
  // before lowercase ones: HIGH, LOW, MEDIUM, high.
  rows.push_back({"EnumConstantsInByteOrderWithTheCompanionsMethods", [] {
                    auto [e, companion] = EnumDeclaration(
                        "p/Level", {"LOW", "HIGH", "MEDIUM", "high"},
                        {Method("p/@@Level//@@label", Public, {Var("@@this", Class("p/Level"))}, String()),
                         Method("p/@@Level//values", Public | m::ModifierStatic | m::ModifierImplicit, {},
                                ArrayOf(Class("p/Level"))),
                         Method("p/@@Level//weigh", PackagePrivate, {Var("@@this", Class("p/Level")), Var("by", m::TypeInteger32)},
                                m::TypeInteger32),
                         Method("p/@@Level//hidden", Private, {}, m::TypeInteger32),
                         Var("p/@@Level//ordinal", m::TypeInteger32, Public)});
                    return Library{e, companion};
                  },
                  R"(package p;

public enum Level {
	HIGH,
	LOW,
	MEDIUM,
	high;

	public java.lang.String label() {
		Kelvatrix.unsupported();
		return null;
	}

	int weigh(int by) {
		Kelvatrix.unsupported();
		return 0;
	}
}
)"});
  // Code annotated with a library's annotation type needs it to stay one.
  rows.push_back({"AnAnnotationTypeStaysOne", [] {
                    // The type carries the interface and abstract modifiers as well, yet prints as
                    // a plain @interface, and its elements have neither modifiers nor bodies.
                    return Library{ClassDeclaration(
                        "p/Mapping", Public | m::ModifierAnnotation | m::ModifierInterface | m::ModifierAbstract,
                        {Method("p/Mapping//value", Public | m::ModifierAbstract | m::ModifierAnnotation, {}, String()),
                         Method("p/Mapping//count", Public | m::ModifierAbstract | m::ModifierAnnotation, {},
                                m::TypeInteger32)})};
                  },
                  R"(package p;

public @interface Mapping {
	java.lang.String value();
	int count();
}
)"});
  // The enum is declared first but printed after the method. Its companion is found among the same
  // declarations and leaves no class of its own in the output.
  rows.push_back({"NestedEnumsComeLastWithTheirCompanions", [] {
                    auto [e, companion] = EnumDeclaration("p/Signal//Color", {"RED", "GREEN"}, {});
                    return Library{ClassDeclaration("p/Signal", Public,
                                                    {e, Method("p/Signal//color", Public, {}, Class("p/Signal//Color")),
                                                     companion})};
                  },
                  R"(package p;

public class Signal {
	public p.Signal.Color color() {
		Kelvatrix.unsupported();
		return null;
	}
	public enum Color {
		GREEN,
		RED;
	}
}
)"});
  return rows;
}

// Every stub as printed, and all of them compiled by javac.
TEST(Stub, PrintedStubsOfSmallLibraryTypesCompile) {
  osutils::testing::TemporaryDirectory root;
  for (const auto& row : Rows()) {
    StubResult stub = StubOf(row.library());
    // Gtest evaluates the streamed message only when the check fails, so Text() is not called on a
    // null error. A failed check ends the test, as the steps below need the unit.
    ASSERT_EQ(stub.Err, nullptr) << row.name << ": " << stub.Err->Text();
    EXPECT_TRUE(stub.Problems.empty()) << row.name;
    EXPECT_EQ(Printed(stub), row.expected) << row.name;
    ASSERT_EQ(jast::stub::WriteStubToPathIfNotExists(root.Path() + "/", stub.Unit, StubHeader), nullptr) << row.name;
  }
  // One run over all files comes after the loop. The stubs are patched into java.base, which is
  // what lets Inventory live in java.util.
  auto javac = JavacOverStubs(root.Path());
  EXPECT_EQ(javac.Status, 0) << javac.Output;
  // The header is added on writing, which is why the expected texts above do not contain it.
  EXPECT_TRUE(osutils::ReadFile(root / "p/Counter.java").Bytes.starts_with(StubHeader));
}

// Each failure ends the stub with the error and no unit.
TEST(Stub, FailuresEndTheStub) {
  struct Case {
    std::string name;
    std::function<Library()> library;
    // Looked for with ContainsError, so it may be wrapped in other errors.
    Error want;
  };
  // The inner closure captures the member by value, so the reference outlives this call.
  auto withMember = [](m::Ref<m::Declaration> member) {
    return [member] { return Library{ClassDeclaration("p/Broken", Public, {member})}; };
  };
  // Even an empty block counts as a body; the model functions handed to Stub must have none.
  auto withBody = Method("p/Broken//run", Public);
  withBody->Body = m::MakeNode<m::StatementBlock>(std::vector<m::Ref<m::Statement>>{});
  // The null bound is what fails here; an unbounded parameter has to name java/lang/Object.
  auto unboundParameter = Method("p/Broken//pick", Public | m::ModifierStatic);
  unboundParameter->TypeParameters =
      std::vector<m::Ref<m::TypeGenericParameter>>{m::MakeNode<m::TypeGenericParameter>("T", nullptr)};
  // Amounts to List<? extends int>. The int converts well by itself, but a wildcard bound has to
  // be a reference type.
  auto primitiveBound = Method("p/Broken//sum", Public, {Var("xs", Generic(Interface("java/util/List"),
                                                                              {m::MakeNode<m::TypeWildcard>(
                                                                                  nullptr, m::TypeInteger32)}))});
  // Taking only first from EnumDeclaration drops the companion, once for the stubbed type itself
  // and once inside a class.
  std::vector<Case> cases = {
      {"an enum without companion",
       [] { return Library{EnumDeclaration("p/E", {"A"}, {}).first}; }, ErrMissingEnumCompanion},
      {"a nested enum without companion",
       [] { return Library{ClassDeclaration("p/Outer", Public, {EnumDeclaration("p/Outer//E", {"A"}, {}).first})}; },
       ErrMissingEnumCompanion},
      {"a type that is neither class nor enum", [] { return Library{ArrayOf(m::TypeInteger32)}; },
       ErrUnsupportedType},
      {"a supertype that is no named type",
       [] { return Library{ClassDeclaration("p/Broken", Public, {}, {ArrayOf(m::TypeInteger32)})}; },
       ErrUnsupportedInheritanceType},
      {"an implemented type that is no class",
       [] {
         // Inherits still holds java/lang/Object from ClassDeclaration, so the int in the
         // implements list is the only thing to object to.
         auto ts = ClassDeclaration("p/Broken", Public, {});
         ts->Implements = std::vector<m::Ref<m::Type>>{m::TypeInteger32};
         return Library{ts};
       },
       ErrNotAClassOrInterfaceType},
      {"a function with a body", withMember(withBody), ErrUnsupportedBody},
      {"a map parameter", withMember(Method("p/Broken//put", Public, {Var("m", m::MakeNode<m::TypeMap>(String(), String()))})),
       ErrUnsupportedType},
      {"a variable-arity parameter without array",
       withMember(Method("p/Broken//all", Public, {Var("xs", m::MakeNode<m::TypeVariadicParameter>(String()))})),
       ErrUnsupportedDataType},
      {"a wildcard bound of a primitive", withMember(primitiveBound), ErrNotATypeReference},
      {"a type parameter without bound", withMember(unboundParameter), ErrUnsupportedType},
      {"a declaration of another kind",
       withMember(m::MakeNode<m::TypeAlias>("p/Broken//Alias", String(), std::nullopt)), ErrUnsupportedASTNode},
  };
  for (const auto& c : cases) {
    StubResult stub = StubOf(c.library());
    // Has to stop the test on failure, because the next line dereferences the error.
    ASSERT_NE(stub.Err, nullptr) << c.name;
    EXPECT_TRUE(ContainsError(stub.Err, c.want)) << c.name << ": " << stub.Err->Text();
    EXPECT_EQ(stub.Unit, nullptr) << c.name;
  }
}

// The counts pin the table as a whole, so adding or removing a key means changing them here too.
TEST(Stub, TheAllowedPartialPaths) {
  const auto& paths = allowedPartialPaths();
  EXPECT_EQ(paths.size(), 518u);
  std::set<std::string> classes;
  // Cuts each key down to its class, and the set folds the methods of one class into a single
  // entry.
  for (const auto& key : paths) classes.insert(m::SymbolDeclaringType(key));
  EXPECT_EQ(classes.size(), 27u);
  for (const char* key : {"java/math/BigDecimal//abs", "java/time/format/ParseException//ofPattern",
                          "java/time/ParseException//withYear", "org/slf4j/helpers/BasicMarkerFactory//exists",
                          "org/apache/commons/lang3/StringUtils//trim", "java/util/WeakHashMap//WeakHashMap"}) {
    EXPECT_EQ(paths.count(key), 1u) << key;
  }
  // The row on StringUtils relies on this: strip must be absent there to print unsupported().
  EXPECT_EQ(paths.count("org/apache/commons/lang3/StringUtils//strip"), 0u);
}

}  // namespace
}  // namespace kelvatrix::language::java::stub
