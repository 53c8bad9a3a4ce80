// The program on copies of the bundled Maven example (examples/java-maven): the JUnit
// test file it writes, which Maven then runs, a second run over the same cache, JUnit 4
// through the project's dependencies, and the bad inputs a user meets first.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cmd/kelvatrix-demo/program_test.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

using namespace testing;

constexpr const char* kTestFile = "src/test/java/com/acme/CalcKelvatrixTest.java";

class JavaExample : public MavenExampleTest {
 protected:
  TemporaryDirectory cache;
};

// Every test of the example passes, the division by zero's through the
// IllegalArgumentException the method throws.
void ExpectMavenRanTheWrittenTests(const std::string& maven) {
  EXPECT_NE(maven.find("Tests run: 7, Failures: 0, Errors: 0, Skipped: 0"), std::string::npos) << maven;
  EXPECT_NE(maven.find("BUILD SUCCESS"), std::string::npos) << maven;
}

// Maven ran the written tests and none failed.
void ExpectMavenPassedEveryTest(const std::string& maven) {
  EXPECT_NE(maven.find("Failures: 0, Errors: 0, Skipped: 0"), std::string::npos) << maven;
  EXPECT_NE(maven.find("BUILD SUCCESS"), std::string::npos) << maven;
}

TEST_F(JavaExample, WritesAJUnit5TestFileThatMavenRunsAndRewritesItFromTheCache) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  ProgramRun first = Kelvatrix({"--cache-path", cache.Path()});
  ASSERT_EQ(first.Status, 0) << first.Stderr;
  EXPECT_NE(first.Stderr.find("src/main/java/com/acme/Calc.java: generated unit test file " + std::string(kTestFile)),
            std::string::npos)
      << first.Stderr;
  EXPECT_NE(first.Stderr.find("Kelvatrix's table driven test style is not supported, switching to basic style"),
            std::string::npos);
  std::string written = Slurp(project / kTestFile);
  auto firstJUnit = written.find("import org.junit");
  ASSERT_NE(firstJUnit, std::string::npos) << written;
  EXPECT_EQ(written.find("import org.junit.jupiter"), firstJUnit) << written;
  EXPECT_TRUE(WrittenPart(written, "assertThrows(IllegalArgumentException.class, () -> {", first));
  // A project folder seen for the first time starts Maven once for all it needs.
  const std::string calls = Slurp(tools / "calls");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 1) << calls;
  EXPECT_NE(calls.find("dependency:sources"), std::string::npos) << calls;

  ASSERT_EQ(osutils::WriteFileAtomically(tools / "calls", "", 0600), nullptr);
  ProgramRun second = Kelvatrix({"--cache-path", cache.Path()});
  ASSERT_EQ(second.Status, 0) << second.Stderr;
  EXPECT_EQ(Slurp(project / kTestFile), written);
  EXPECT_EQ(Slurp(tools / "calls").find("dependency:sources"), std::string::npos) << Slurp(tools / "calls");

  ExpectMavenRanTheWrittenTests(MavenTest());
}

TEST_F(JavaExample, JUnit4FromTheProjectsDependencies) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  std::string pom = Slurp(project / "pom.xml");
  auto replace = [&](const std::string& from, const std::string& to) {
    auto at = pom.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    pom.replace(at, from.size(), to);
  };
  replace("<groupId>org.junit.jupiter</groupId>", "<groupId>junit</groupId>");
  replace("<artifactId>junit-jupiter</artifactId>", "<artifactId>junit</artifactId>");
  replace("<version>5.10.5</version>", "<version>4.13.2</version>");
  ASSERT_EQ(osutils::WriteFileAtomically(project / "pom.xml", pom, 0644), nullptr);
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  std::string written = Slurp(project / kTestFile);
  EXPECT_TRUE(WrittenPart(written, "import org.junit.*;", r));
  EXPECT_TRUE(NoWrittenPart(written, "jupiter", r));
  ExpectMavenRanTheWrittenTests(MavenTest());
}

// An enum's valueOf and a switch over it (a known name gives its constant, an unknown
// one the IllegalArgumentException that assertThrows expects) and the methods of a
// generic class: Maven compiles and passes the tests.
TEST_F(JavaExample, AnEnumAndAGenericClassPassUnderMaven) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  std::filesystem::remove(project / "src/main/java/com/acme/Calc.java");
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Color.java",
                                        "package com.acme;\n\npublic enum Color {\n    RED, GREEN, BLUE\n}\n"},
                                       {"src/main/java/com/acme/Box.java", R"(package com.acme;

public class Box<T> {
    private T item;
    private int count;

    public Box(T item) {
        this.item = item;
    }

    public T get() {
        return item;
    }

    public int put(T item, int n) {
        this.item = item;
        if (n > 3) {
            count = count + n;
        }
        return count;
    }
}
)"},
                                       {"src/main/java/com/acme/Paint.java", R"(package com.acme;

public class Paint {
    public static Color parse(String s) {
        if (s == null) {
            return null;
        }
        return Color.valueOf(s);
    }

    public static Color purple() {
        return Color.valueOf("PURPLE");
    }

    public static int kind(Color c) {
        if (c == null) {
            return 0;
        }
        switch (c) {
            case RED:
                return 1;
            case GREEN:
                return 2;
            default:
                return 3;
        }
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  std::string written = Slurp(project / "src/test/java/com/acme/PaintKelvatrixTest.java");
  EXPECT_TRUE(WrittenPart(written, "assertThrows(IllegalArgumentException.class, () -> {\n\t\t\tPaint.purple();", r));
  EXPECT_TRUE(WrittenPart(written, "Color expected = Color.", r));
  for (const char* constant : {"RED", "GREEN", "BLUE"}) {
    EXPECT_TRUE(WrittenPart(written, std::string("Color c = Color.") + constant, r));
  }
  std::string box = Slurp(project / "src/test/java/com/acme/BoxKelvatrixTest.java");
  EXPECT_TRUE(WrittenPart(box, "Box.class.getDeclaredField(\"count\")", r));
  ExpectMavenPassedEveryTest(MavenTest());
}

// Lists, maps and iterables as parameters (mocked through their interfaces, an
// ArrayList parameter as the empty list or null) and as results (rebuilt through the
// JDK's classes): Maven compiles and passes every test.
TEST_F(JavaExample, CollectionParametersAndResultsPassUnderMaven) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  std::filesystem::remove(project / "src/main/java/com/acme/Calc.java");
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Stock.java", R"(package com.acme;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

public class Stock {
    public static int total(List<Integer> counts) {
        int sum = 0;
        for (Integer c : counts) {
            if (c != null) {
                sum += c;
            }
        }
        return sum;
    }

    public static int level(Map<String, Integer> stock, String item) {
        if (!stock.containsKey(item)) {
            return -1;
        }
        Integer n = stock.get(item);
        return n == null ? 0 : n;
    }

    public static int longest(Iterable<String> words) {
        int best = 0;
        for (String w : words) {
            if (w != null && w.length() > best) {
                best = w.length();
            }
        }
        return best;
    }

    public static List<String> labels(int n) {
        List<String> out = new ArrayList<>();
        for (int i = 0; i < n && i < 3; i++) {
            out.add("item" + i);
        }
        return out;
    }

    public static Map<String, Integer> tally(String a, String b) {
        Map<String, Integer> counts = new HashMap<>();
        counts.put(a, 1);
        counts.put(b, counts.getOrDefault(b, 0) + 1);
        return counts;
    }

    public static int added(ArrayList<String> names) {
        if (names == null) {
            throw new IllegalArgumentException("no names");
        }
        names.add("x");
        return names.size();
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  std::string written = Slurp(project / "src/test/java/com/acme/StockKelvatrixTest.java");
  for (const char* part : {"List<Integer> counts = mock(List.class);", "Iterable<String> words = mock(Iterable.class);",
                           "Map<String, Integer> stock = mock(Map.class);",
                           "List<String> expected = new ArrayList<>(Arrays.asList(\"item0\"));", "expected.put(",
                           "ArrayList<String> names = new ArrayList<>();",
                           "assertThrows(IllegalArgumentException.class, () -> {\n\t\t\tStock.added(names);"}) {
    EXPECT_TRUE(WrittenPart(written, part, r));
  }
  ExpectMavenPassedEveryTest(MavenTest());
}

// A mocked argument stored in a field stays the test's mock: the constructor's test
// expects an object holding that mock, a call through the field is stubbed and verified
// as a direct call is, a returned mock is the argument itself, and the null check of a
// mock takes the mock's side. Maven compiles and passes every test.
TEST_F(JavaExample, AMockStoredInAFieldIsTheArgumentsMockUnderMaven) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  std::filesystem::remove(project / "src/main/java/com/acme/Calc.java");
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Orders.java", R"(package com.acme;

public class Orders {
    public interface Stock {
        int count(String item);
    }

    private final Stock stock;

    public Orders(Stock stock) {
        this.stock = stock;
    }

    public static int make(Stock s) {
        new Orders(s);
        return 4;
    }

    public static int through(Stock s, String item) {
        Orders o = new Orders(s);
        if (o.stock.count(item) > 10) {
            return 1;
        }
        return 0;
    }

    public static Stock same(Stock s) {
        return s;
    }

    public static int checked(Stock s) {
        if (s == null) {
            return -1;
        }
        return 2;
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  std::string written = Slurp(project / "src/test/java/com/acme/OrdersKelvatrixTest.java");
  for (const char* part : {"Orders expected = new Orders(stock);", "int actual = Orders.make(s);",
                           "when(s.count(isNull())).thenReturn(", "verify(s, times(1)).count(isNull());",
                           "Stock expected = s;", "int actual = Orders.checked(s);"}) {
    EXPECT_TRUE(WrittenPart(written, part, r));
  }
  EXPECT_TRUE(NoWrittenPart(written, "int expected = -1;", r));
  EXPECT_EQ((r.Stdout + r.Stderr).find("a mock stored in a field"), std::string::npos) << r.Stdout << r.Stderr;
  ExpectMavenPassedEveryTest(MavenTest());
}

// A repository interface below a chain of generic interfaces, as a Spring Data one
// extends JpaRepository<Item, Long>: the calls it inherits from the far end are
// stubbed with the types the chain gives their parameters, and the tests assert what
// the stubbed path returns.
TEST_F(JavaExample, CallsInheritedThroughAChainOfGenericInterfacesAreStubbedUnderMaven) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  std::filesystem::remove(project / "src/main/java/com/acme/Calc.java");
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Crud.java", R"(package com.acme;

import java.util.Optional;

public interface Crud<T, ID> {
    boolean existsById(ID id);

    Optional<T> findById(ID id);
}
)"},
                                       {"src/main/java/com/acme/Listing.java", R"(package com.acme;

public interface Listing<T, ID> extends Crud<T, ID> {
    long count();
}
)"},
                                       {"src/main/java/com/acme/Items.java", R"(package com.acme;

public interface Items extends Listing<Item, Long> {
}
)"},
                                       {"src/main/java/com/acme/Item.java", R"(package com.acme;

public class Item {
    private final String name;

    public Item(String name) {
        this.name = name;
    }

    public String getName() {
        return name;
    }
}
)"},
                                       {"src/main/java/com/acme/Shelf.java", R"(package com.acme;

import java.util.Optional;

public class Shelf {
    public static boolean known(Items items, long id) {
        if (id <= 0) {
            return false;
        }
        return items.existsById(id);
    }

    public static String found(Items items, long id) {
        Optional<Item> item = items.findById(id);
        if (item.isPresent()) {
            return "found";
        }
        return "none";
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  std::string written = Slurp(project / "src/test/java/com/acme/ShelfKelvatrixTest.java");
  for (const char* part : {"when(items.existsById(any(Long.class))).thenReturn(false);",
                           "verify(items, times(1)).existsById(any(Long.class));",
                           "Optional<Item> parameter = Optional.empty();",
                           "Item value = new Item(", "Optional<Item> parameter = Optional.of(value);",
                           "String expected = \"found\";",
                           "String expected = \"none\";"}) {
    EXPECT_TRUE(WrittenPart(written, part, r));
  }
  EXPECT_TRUE(NoWrittenPart(written, "getDeclaredConstructor", r));
  EXPECT_EQ(r.Stderr.find("unresolved type"), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stderr.find(" left out: "), std::string::npos) << r.Stderr;
  ExpectMavenPassedEveryTest(MavenTest());
}

// Optionals as a mocked call's result, as a method's result and in objects' fields:
// the mock never answers null (an unstubbed one answers Optional.empty()), an Optional
// is written through its factories wherever it stands, and one holding an object
// without equals is compared by what it holds; an expected object holding such an
// Optional cannot be compared, and its test is left out with the reason.
TEST_F(JavaExample, OptionalResultsAndFieldsPassUnderMaven) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  std::filesystem::remove(project / "src/main/java/com/acme/Calc.java");
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Thing.java", R"(package com.acme;

public class Thing {
    private final String name;

    public Thing(String name) {
        this.name = name;
    }

    public String getName() {
        return name;
    }
}
)"},
                                       {"src/main/java/com/acme/Things.java", R"(package com.acme;

import java.util.Optional;

public interface Things {
    Optional<Thing> findById(long id);
}
)"},
                                       {"src/main/java/com/acme/Finder.java", R"(package com.acme;

import java.util.Optional;

public class Finder {
    public String found(Things things, long id) {
        Optional<Thing> thing = things.findById(id);
        if (thing.isPresent()) {
            return "found";
        }
        return "missing";
    }

    public Optional<Thing> lookup(Things things, long id) {
        Optional<Thing> thing = things.findById(id);
        if (thing.isPresent()) {
            return thing;
        }
        return Optional.empty();
    }
}
)"},
                                       {"src/main/java/com/acme/Box.java", R"(package com.acme;

import java.util.Optional;

public class Box {
    private final Optional<String> label;

    public Box(Optional<String> label) {
        if (label == null) {
            throw new IllegalArgumentException("label");
        }
        this.label = label;
    }

    public String show() {
        if (label.isPresent()) {
            return label.get();
        }
        return "none";
    }

    public static Box of(String text) {
        return new Box(Optional.ofNullable(text));
    }
}
)"},
                                       {"src/main/java/com/acme/Shelf.java", R"(package com.acme;

import java.util.Optional;

public class Shelf {
    private final Optional<Thing> top;

    public Shelf(Optional<Thing> top) {
        if (top == null) {
            throw new IllegalArgumentException("top");
        }
        this.top = top;
    }

    public String topName() {
        if (top.isPresent()) {
            return "some";
        }
        return "none";
    }

    public Optional<Thing> getTop() {
        return top;
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  std::string finder = Slurp(project / "src/test/java/com/acme/FinderKelvatrixTest.java");
  for (const char* part : {"Optional<Thing> parameter = Optional.empty();", "Optional<Thing> parameter = Optional.of(value);",
                           "String expected = \"found\";", "String expected = \"missing\";",
                           "assertTrue(EqualsBuilder.reflectionEquals(expected.orElse(null), actual.orElse(null), "}) {
    EXPECT_TRUE(WrittenPart(finder, part, r));
  }
  for (const char* part : {"thenReturn(null)", "NullPointerException"}) EXPECT_TRUE(NoWrittenPart(finder, part, r));
  std::string box = Slurp(project / "src/test/java/com/acme/BoxKelvatrixTest.java");
  for (const char* part : {"new Box(Optional.empty())", "new Box(Optional.of(value))"}) {
    EXPECT_TRUE(WrittenPart(box, part, r));
  }
  EXPECT_TRUE(NoWrittenPart(box, "getDeclaredConstructor", r));
  std::string shelf = Slurp(project / "src/test/java/com/acme/ShelfKelvatrixTest.java");
  EXPECT_TRUE(WrittenPart(shelf, "new Shelf(Optional.empty())", r));
  // Only the test of the present Optional is left out, the empty one's is written.
  const std::size_t leftOut = r.Stderr.find(" left out: unsupported type: the Optional in com.acme.Shelf.top compares what "
                                            "it holds by identity, and the JDK's Optional is closed to the reflection "
                                            "that would compare it");
  EXPECT_NE(leftOut, std::string::npos) << r.Stderr;
  EXPECT_NE(r.Stderr.find("unsupported: com.acme.Shelf.topName: test "), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stderr.find(" left out: ", leftOut + 1), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stderr.find(" left out: "), leftOut) << r.Stderr;
  ExpectMavenPassedEveryTest(MavenTest());
}

// Collections of objects without equals: JDK lists and deques would compare them by
// identity, so a list's elements are compared as such objects are; a set's and a map's
// cannot be, and their tests are left out with the reason.
TEST_F(JavaExample, CollectionsOfObjectsWithoutEqualsPassUnderMaven) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  std::filesystem::remove(project / "src/main/java/com/acme/Calc.java");
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Thing.java", R"(package com.acme;

public class Thing {
    private final int size;
    private final String name;

    public Thing(int size, String name) {
        this.size = size;
        this.name = name;
    }

    public int getSize() {
        return size;
    }

    public String getName() {
        return name;
    }
}
)"},
                                       {"src/main/java/com/acme/Pairs.java", R"(package com.acme;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

public class Pairs {
    public static List<Thing> pair(int a) {
        List<Thing> out = new ArrayList<>();
        out.add(new Thing(a, "first"));
        out.add(new Thing(a + 1, "second"));
        return out;
    }

    public static ArrayList<Thing> maybe(int a) {
        ArrayList<Thing> out = new ArrayList<>();
        if (a > 0) {
            out.add(new Thing(a, "some"));
        }
        return out;
    }

    public static ArrayDeque<Thing> queued(int a) {
        ArrayDeque<Thing> out = new ArrayDeque<>();
        out.add(new Thing(a, "head"));
        return out;
    }

    public static List<String> names(int a) {
        List<String> out = new ArrayList<>();
        out.add("n" + a);
        return out;
    }

    public static Map<String, Thing> byName(int a) {
        Map<String, Thing> out = new HashMap<>();
        out.put("one", new Thing(a, "one"));
        return out;
    }

    public static Set<Thing> single(int a) {
        Set<Thing> out = new HashSet<>();
        out.add(new Thing(a, "only"));
        return out;
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  std::string written = Slurp(project / "src/test/java/com/acme/PairsKelvatrixTest.java");
  for (const char* part : {"assertTrue(EqualsBuilder.reflectionEquals(expected.toArray(), actual.toArray(), ",
                           "List<String> expected = new ArrayList<>(Arrays.asList(\"n"}) {
    EXPECT_TRUE(WrittenPart(written, part, r));
  }
  for (const char* method : {"byName", "single"}) {
    EXPECT_NE(r.Stderr.find(std::string("unsupported: com.acme.Pairs.") + method + ": test "), std::string::npos)
        << r.Stderr;
  }
  for (const char* collection : {"java.util.Map", "java.util.Set"}) {
    EXPECT_NE(r.Stderr.find(std::string(" left out: unsupported type: com.acme.Thing compares by identity, and a ") +
                            collection + " holding it cannot be compared element by element"),
              std::string::npos)
        << r.Stderr;
  }
  ExpectMavenPassedEveryTest(MavenTest());
}

// A class whose constructor refuses some arguments: every receiver a test builds is
// one the constructor takes, so no test fails in its set-up.
TEST_F(JavaExample, AClassThatChecksItsConstructorsArgumentsPassesUnderMaven) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  std::filesystem::remove(project / "src/main/java/com/acme/Calc.java");
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Greeting.java", R"(package com.acme;

public class Greeting {
    private final String name;
    private int times;

    public Greeting(String name, int times) {
        if (name == null || name.isEmpty()) {
            throw new IllegalArgumentException("name required");
        }
        if (times < 1) {
            throw new IllegalArgumentException("times must be positive");
        }
        this.name = name;
        this.times = times;
    }

    public boolean isShort() {
        return name.length() < 4;
    }

    public boolean many() {
        return times > 3;
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  std::string written = Slurp(project / "src/test/java/com/acme/GreetingKelvatrixTest.java");
  EXPECT_TRUE(NoWrittenPart(written, "new Greeting(null", r));
  ExpectMavenPassedEveryTest(MavenTest());
}

// A multi-module Maven project whose module names its own tests directory, relative
// to its POM: the tests go below that module, where Maven's reactor compiles and runs
// them.
TEST_F(JavaExample, ASubModulesTestsDirectoryIsReadAgainstItsOwnFolder) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  std::string pom = Slurp(project / "pom.xml");
  std::filesystem::create_directories(project / "app");
  std::filesystem::rename(project / "src", project / "app/src");
  std::filesystem::remove(project / "pom.xml");
  auto module = [&](const std::string& name, const std::string& build) {
    std::string text = pom;
    text.replace(text.find("<artifactId>calc</artifactId>"), 29, "<artifactId>" + name + "</artifactId>");
    text.replace(text.find("<build>"), 7, "<build>" + build);
    return text;
  };
  testing::WriteFiles(
      project.Path(),
      {{"pom.xml",
        "<project xmlns=\"http://maven.apache.org/POM/4.0.0\">\n  <modelVersion>4.0.0</modelVersion>\n"
        "  <groupId>com.acme</groupId>\n  <artifactId>parent</artifactId>\n  <version>1.0</version>\n"
        "  <packaging>pom</packaging>\n  <modules>\n    <module>core</module>\n    <module>app</module>\n"
        "  </modules>\n</project>\n"},
       {"app/pom.xml", module("app", "\n    <testSourceDirectory>src/test/java2</testSourceDirectory>")},
       {"core/pom.xml", module("core", "")},
       {"core/src/main/java/com/acme/Words.java",
        "package com.acme;\n\npublic class Words {\n  public static int count(String s) {\n"
        "    return s.isEmpty() ? 0 : 1;\n  }\n}\n"}});
  ProgramRun r = Kelvatrix({"app/src/main/java/com/acme/Calc.java"});
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  const std::string tests = "app/src/test/java2/com/acme/CalcKelvatrixTest.java";
  EXPECT_NE(r.Stderr.find("generated unit test file " + tests), std::string::npos) << r.Stderr;
  EXPECT_FALSE(std::filesystem::exists(project / "src")) << r.Stderr;
  // The module's own POM declares what the tests import; the top one declares nothing.
  EXPECT_EQ(r.Stderr.find("does not declare"), std::string::npos) << r.Stderr;
  ExpectMavenRanTheWrittenTests(MavenTest());
}

// Without a build file the project is a bare source tree: each test file lies beside
// its class, where no Maven or Gradle convention puts it elsewhere, and javac with the
// JUnit console launcher compiles and passes it.
TEST_F(JavaExample, ABareSourceTreeGetsItsTestsBesideTheSources) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  std::filesystem::remove(project / "pom.xml");
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  const std::string beside = "src/main/java/com/acme/CalcKelvatrixTest.java";
  EXPECT_NE(r.Stderr.find("generated unit test file " + beside), std::string::npos) << r.Stderr;
  std::string written = Slurp(project / beside);
  EXPECT_TRUE(WrittenPart(written, "package com.acme;", r));
  EXPECT_FALSE(std::filesystem::exists(project / "src/test")) << r.Stderr;

  std::string run = CompileAndRunWithJUnit5();
  EXPECT_NE(run.find("7 tests successful"), std::string::npos) << run;
  EXPECT_NE(run.find("0 tests failed"), std::string::npos) << run;
  EXPECT_NE(run.find("status 0"), std::string::npos) << run;
}

// What Java does where a first model guessed: a plain Object is checked by its class, an
// identity hash is not asserted, a method taking a private class gets no test but a
// reason, an enum's method is named as the user wrote it, and an escaped line break
// ends a comment. Every written test compiles and passes on the JDK.
TEST_F(JavaExample, IdentityPrivateClassesEnumsAndEscapesAsJavaHasThem) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  MakeBareSourceTree();
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Holder.java", R"(package com.acme;

public class Holder {
    public static Object fresh() {
        return new Object();
    }

    public static int hash() {
        return new Object().hashCode();
    }
}
)"},
                                       {"src/main/java/com/acme/Outer.java", R"(package com.acme;

public class Outer {
    private static class Vector2 {
        final int x;

        Vector2(int x) {
            this.x = x;
        }
    }

    public static int len(Vector2 v) {
        return v.x;
    }

    public static int make(int a) {
        if (a > 100) {
            return 100;
        }
        return len(new Vector2(a));
    }
}
)"},
                                       {"src/main/java/com/acme/Planet.java", R"(package com.acme;

public enum Planet {
    MERCURY(1), VENUS(2);

    private final int mass;

    Planet(int mass) {
        this.mass = mass;
    }

    public static int first() {
        return MERCURY.mass;
    }
}
)"},
                                       {"src/main/java/com/acme/Esc.java", R"(package com.acme;

public class Esc {
    public static int step(int x) {
        if (x > 10) {
            return 10;
        }
        // \u000a x = x + 1;
        return x;
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_NE(r.Stderr.find("com.acme.Planet.first: computed"), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("@@"), std::string::npos) << r.Stderr;
  EXPECT_NE(r.Stderr.find("the test would name a private class, which it cannot reach: com.acme.Outer.len takes or "
                          "gives com.acme.Outer.Vector2"),
            std::string::npos)
      << r.Stderr;
  std::string holder = Slurp(project / "src/main/java/com/acme/HolderKelvatrixTest.java");
  EXPECT_NE(holder.find("assertEquals(Object.class, actual.getClass());"), std::string::npos) << holder;
  EXPECT_EQ(holder.find("new Object(), actual"), std::string::npos) << holder;

  std::string run = CompileAndRunWithJUnit5();
  EXPECT_NE(run.find(" 0 tests failed"), std::string::npos) << run;
  EXPECT_NE(run.find("status 0"), std::string::npos) << run;
}

// The number of test methods in the text.
int TestMethods(const std::string& text) {
  int n = 0;
  for (std::size_t at = text.find("@Test"); at != std::string::npos; at = text.find("@Test", at + 1)) ++n;
  return n;
}

// A class that delegates to a final field its initializer sets (shaped like a deprecated
// encoder that wraps its successor): the test builds it through the implicit
// constructor, which gives the field its object, so its methods get tests of what the
// delegate returns and leave the field alone; the summary counts the tests written,
// and they compile and pass.
TEST_F(JavaExample, AReceiverBuiltThroughItsImplicitConstructorHoldsWhatItsInitializerSets) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  MakeBareSourceTree();
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Coder.java", R"(package com.acme;

public class Coder {
    public String encode(String s) {
        if (s == null) {
            return "";
        }
        return s.length() > 3 ? "long" : "short";
    }
}
)"},
                                       {"src/main/java/com/acme/Phonetic.java", R"(package com.acme;

@Deprecated
public class Phonetic {
    final private Coder encoder = new Coder();

    public String code(final String source) {
        return this.encoder.encode(source);
    }

    public boolean same(final String a, final String b) {
        return code(a).equals(code(b));
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_EQ(r.Stderr.find(" left out"), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("Stacktrace"), std::string::npos) << r.Stderr;
  const std::string phonetic = Slurp(project / "src/main/java/com/acme/PhoneticKelvatrixTest.java");
  EXPECT_TRUE(WrittenPart(phonetic, "Phonetic p = new Phonetic();", r));
  EXPECT_TRUE(WrittenPart(phonetic, "p.code(source);", r));
  EXPECT_TRUE(WrittenPart(phonetic, "p.same(a, b);", r));
  EXPECT_TRUE(NoWrittenPart(phonetic, "getDeclaredField", r));
  EXPECT_TRUE(NoWrittenPart(phonetic, "NullPointerException", r));
  int written = 0;
  for (const char* file : {"CoderKelvatrixTest.java", "PhoneticKelvatrixTest.java"}) {
    const std::string path = project / (std::string("src/main/java/com/acme/") + file);
    if (std::filesystem::exists(path)) written += TestMethods(Slurp(path));
  }
  EXPECT_GT(written, 0);
  EXPECT_NE(r.Stderr.find("Generated " + std::to_string(written) + " test"), std::string::npos) << r.Stderr;

  std::string run = CompileAndRunWithJUnit5();
  EXPECT_NE(run.find(" 0 tests failed"), std::string::npos) << run;
  EXPECT_NE(run.find("status 0"), std::string::npos) << run;
}

// The failures of a JUnit console run ("=> <exception>: ..." lines), by exception.
std::map<std::string, int> FailuresByException(const std::string& run) {
  std::map<std::string, int> failures;
  std::istringstream lines(run);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("=> ");
    if (at == std::string::npos) continue;
    std::string exception = line.substr(at + 3);
    exception.resize(std::min(exception.find(':'), exception.size()));
    ++failures[exception];
  }
  return failures;
}

// A JUnit console run of written tests that compile, where some pass and the only
// failures are the NullPointerExceptions of null inputs, which the tests leave
// unasserted by design. `someNullInputs` also asks that there be such failures.
void ExpectOnlyNullInputFailures(const std::string& run, bool someNullInputs) {
  EXPECT_EQ(run.find("error:"), std::string::npos) << run;
  std::map<std::string, int> failures = FailuresByException(run);
  if (someNullInputs) EXPECT_GT(failures["java.lang.NullPointerException"], 0) << run;
  failures.erase("java.lang.NullPointerException");
  EXPECT_TRUE(failures.empty()) << run;
  EXPECT_EQ(run.find(" 0 tests successful"), std::string::npos) << run;
}

// A method generic in a type comparable to itself is tested with Integer, which the
// test names, and its calls of compareTo run Integer's; a caller's String or own class
// runs theirs. A type bounded by itself otherwise gets no test but its reason. Each written test compiles, and the only failures are the null inputs'
// NullPointerExceptions, which the tests leave unasserted by design.
TEST_F(JavaExample, ATypeParameterComparableToItselfRunsTheComparisonOfItsClass) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  MakeBareSourceTree();
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Money.java", R"(package com.acme;

public class Money implements Comparable<Money> {
    private final int cents;

    public Money(int cents) {
        this.cents = cents;
    }

    public int cents() {
        return cents;
    }

    public int compareTo(Money other) {
        return Integer.compare(cents, other.cents);
    }
}
)"},
                                       {"src/main/java/com/acme/Gen.java", R"(package com.acme;

public class Gen {
    public static <T extends Comparable<T>> T max(T a, T b) {
        return a.compareTo(b) >= 0 ? a : b;
    }

    public static <T extends Comparable<T>> int search(T[] items, T key) {
        int lo = 0, hi = items.length - 1;
        while (lo <= hi) {
            int mid = (lo + hi) >>> 1;
            int c = items[mid].compareTo(key);
            if (c < 0) {
                lo = mid + 1;
            } else if (c > 0) {
                hi = mid - 1;
            } else {
                return mid;
            }
        }
        return -1;
    }

    public static String longer(String a, String b) {
        return max(a, b);
    }

    public static int richer(int x, int y) {
        return max(new Money(x), new Money(y)).cents();
    }

    public static <E extends Enum<E>> int known(E e) {
        return e == null ? 0 : 1;
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("unsupported access"), std::string::npos) << r.Stderr;
  EXPECT_NE(r.Stderr.find("com.acme.Gen.known: computed 0 unit tests: its type parameter E is bounded by itself, and "
                          "no type is known that a test could give it"),
            std::string::npos)
      << r.Stderr;
  std::string gen = Slurp(project / "src/main/java/com/acme/GenKelvatrixTest.java");
  EXPECT_TRUE(WrittenPart(gen, "Integer actual = Gen.<Integer>max(a, b);", r));
  EXPECT_TRUE(WrittenPart(gen, "int actual = Gen.<Integer>search(items, key);", r));
  EXPECT_TRUE(WrittenPart(gen, "String actual = Gen.longer(a, b);", r));
  EXPECT_TRUE(WrittenPart(gen, "int actual = Gen.richer(x, y);", r));
  EXPECT_TRUE(NoWrittenPart(gen, "Comparable<", r));

  ExpectOnlyNullInputFailures(CompileAndRunWithJUnit5(), true);
}

// A class comparable to itself by its amount, without its closing brace: the tests
// below add their own members.
constexpr const char* kComparableMoney = R"(package com.acme;

public class Money implements Comparable<Money> {
    int amount;

    Money(int a) {
        amount = a;
    }

    public int compareTo(Money other) {
        return Integer.compare(amount, other.amount);
    }
)";

// Each of `methods` (of com.acme, as "Class.method") computed at least one test.
void ExpectTestsComputedFor(const ProgramRun& r, std::initializer_list<const char*> methods) {
  for (const char* method : methods) {
    const std::string computed = "com.acme." + std::string(method) + ": computed ";
    EXPECT_NE(r.Stderr.find(computed), std::string::npos) << method << "\n" << r.Stderr;
    EXPECT_EQ(r.Stderr.find(computed + "0 "), std::string::npos) << method << "\n" << r.Stderr;
  }
}

// An object of a subclass passed where its superclass is declared, through
// Comparable, a bound `T extends Comparable<T>` (javac infers T = Money), a wildcard
// bound and a plain parameter, is read in its part of that class, and so is the
// receiver of the inherited compareTo called on a new Cents: the written tests
// expect what Java computes, and the only failures are the NullPointerExceptions of
// null inputs, which the tests leave unasserted by design.
TEST_F(JavaExample, AnArgumentOfASubclassIsReadAsTheObjectItIs) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  MakeBareSourceTree();
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Money.java", std::string(kComparableMoney) + "}\n"},
                                       {"src/main/java/com/acme/Cents.java", R"(package com.acme;

public class Cents extends Money {
    Cents(int a) {
        super(a);
    }
}
)"},
                                       {"src/main/java/com/acme/Shop.java", R"(package com.acme;

public class Shop {
    public static boolean cheaper(int x, int y) {
        Comparable<Money> c = new Money(x);
        return c.compareTo(new Cents(y)) < 0;
    }

    public static boolean cheaperCents(int x, int y) {
        Comparable<Money> c = new Cents(x);
        return c.compareTo(new Money(y)) < 0;
    }

    static <T extends Comparable<T>> boolean below(T a, T b) {
        return a.compareTo(b) < 0;
    }

    public static boolean bound(int x, int y) {
        return below(new Cents(x), new Cents(y));
    }

    static <T extends Comparable<? super T>> boolean under(T a, T b) {
        return a.compareTo(b) < 0;
    }

    public static boolean wildcard(int x, int y) {
        return under(new Cents(x), new Cents(y));
    }

    public static boolean direct(int x, int y) {
        return new Cents(x).compareTo(new Cents(y)) < 0;
    }

    static boolean less(Money a, Money b) {
        return a.amount < b.amount;
    }

    public static int plain(int x, int y) {
        return less(new Money(x), new Cents(y)) ? 1 : 2;
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  ExpectTestsComputedFor(r, {"Shop.cheaper", "Shop.cheaperCents", "Shop.bound", "Shop.wildcard", "Shop.direct",
                             "Shop.plain"});
  EXPECT_EQ(r.Stderr.find("internal error"), std::string::npos) << r.Stderr;

  ExpectOnlyNullInputFailures(CompileAndRunWithJUnit5(), false);
}

// An argument of a class two or three classes below another (a user's chain of
// super(m) calls, a user's exception below the platform's), such an object held in a
// field of the receiver, and a receiver of such a class are built with the message
// the path needs in their grandparent's part: each method gets tests of both
// branches, and no written test fails but a null input's.
TEST_F(JavaExample, AnArgumentBuiltThroughTwoLevelsOfSuperGetsNoWrongValue) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  MakeBareSourceTree();
  testing::WriteFiles(project.Path(),
                      {{"src/main/java/com/acme/Base.java",
                        "package com.acme;\nclass Base { private String msg; Base(String m) { msg = m; } String getMsg() { "
                        "return msg; } }\n"},
                       {"src/main/java/com/acme/Mid.java",
                        "package com.acme;\nclass Mid extends Base { Mid(String m) { super(m); } }\n"},
                       {"src/main/java/com/acme/Sub.java",
                        "package com.acme;\nclass Sub extends Mid { Sub(String m) { super(m); } }\n"},
                       {"src/main/java/com/acme/Leaf.java", R"(package com.acme;

class Leaf extends Sub {
    Leaf(String m) {
        super(m);
    }

    int size(int k) {
        if (getMsg() != null) return k + 1;
        return -1;
    }
}
)"},
                       {"src/main/java/com/acme/MyEx.java",
                        "package com.acme;\nclass MyEx extends RuntimeException { MyEx(String m) { super(m); } }\n"},
                       {"src/main/java/com/acme/Holder.java", R"(package com.acme;

class Holder {
    Sub s;

    Holder(Sub s) {
        this.s = s;
    }

    int kind(int k) {
        if (s != null && s.getMsg() != null) return k + 1;
        return -1;
    }
}
)"},
                       {"src/main/java/com/acme/Use.java", R"(package com.acme;

class Use {
    static int kind(Sub e, int k) {
        if (e.getMsg() != null) return k + 1;
        return -1;
    }

    static int leaf(Leaf e, int k) {
        if (e.getMsg() != null) return k + 1;
        return -1;
    }

    static int failure(MyEx e, int k) {
        if (e.getMessage() != null) return k + 1;
        return -1;
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  ExpectTestsComputedFor(r, {"Use.kind", "Use.leaf", "Use.failure", "Holder.kind", "Leaf.size"});
  EXPECT_EQ(r.Stderr.find("parent classes"), std::string::npos) << r.Stderr;
  // The branch that reads a message gets an object built with one.
  const std::string use = Slurp(project / "src/main/java/com/acme/UseKelvatrixTest.java");
  for (const char* built : {"new Sub(\"", "new Leaf(\"", "new MyEx(\""}) EXPECT_TRUE(WrittenPart(use, built, r));
  EXPECT_TRUE(WrittenPart(Slurp(project / "src/main/java/com/acme/HolderKelvatrixTest.java"),
                          "new Holder(new Sub(\"", r));
  ExpectOnlyNullInputFailures(CompileAndRunWithJUnit5(), true);
}

// An object of a subclass held in a field of its superclass's type or its own is read
// as the object it is, its inherited method runs the override of its class, the
// class's own compareTo takes a subclass argument, and a field typed by the class's
// type parameter runs the comparison of its value's class, and a field of an abstract
// class in an input refuses only the path that reads it: each method gets tests that
// compile, and the only failures are the NullPointerExceptions of null inputs, which
// the tests leave unasserted by design.
TEST_F(JavaExample, AnObjectOfASubclassInAFieldIsReadAsTheObjectItIs) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  MakeBareSourceTree();
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Money.java", std::string(kComparableMoney) + R"(
    int kind() {
        return 1;
    }

    int twice() {
        return 2 * kind() + amount;
    }
}
)"},
                                       {"src/main/java/com/acme/Cents.java", R"(package com.acme;

public class Cents extends Money {
    Cents(int a) {
        super(a);
    }

    int kind() {
        return 7;
    }
}
)"},
                                       {"src/main/java/com/acme/Purse.java", R"(package com.acme;

public class Purse {
    Money m;
    Cents c;

    public static int amount(int y) {
        Purse h = new Purse();
        h.m = new Cents(y);
        return h.m.amount > 3 ? 1 : 2;
    }

    public static int twice(int y) {
        Purse h = new Purse();
        h.c = new Cents(y);
        return h.c.twice();
    }

    public static int held(Purse p) {
        return p.c == null ? 0 : p.c.twice();
    }

    public static boolean mixed(int x, int y) {
        return new Money(x).compareTo(new Cents(y)) < 0;
    }
}
)"},
                                       {"src/main/java/com/acme/Box.java", R"(package com.acme;

public class Box<T extends Comparable<T>> {
    T v;

    boolean less(T o) {
        return v.compareTo(o) < 0;
    }
}
)"},
                                       {"src/main/java/com/acme/Shape.java", R"(package com.acme;

public abstract class Shape {
    int x;
}
)"},
                                       {"src/main/java/com/acme/Circle.java", R"(package com.acme;

public class Circle extends Shape {
}
)"},
                                       {"src/main/java/com/acme/Holder.java", R"(package com.acme;

public class Holder {
    Shape s;
    Circle c;

    public static int read(Holder h) {
        return h.s == null ? 0 : h.s.x;
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  ExpectTestsComputedFor(r, {"Purse.amount", "Purse.twice", "Purse.held", "Purse.mixed", "Box.less", "Holder.read"});
  // The object of an abstract class held in an input's field is of some class the path
  // never made: that path is refused, the others get their tests.
  EXPECT_NE(r.Stderr.find("com.acme.Holder.read: unsupported read of an object of a class below its declared one "
                          "that the path did not make"),
            std::string::npos)
      << r.Stderr;
  EXPECT_EQ(r.Stderr.find("unsupported access"), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("internal error"), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("Internal error"), std::string::npos) << r.Stderr;

  ExpectOnlyNullInputFailures(CompileAndRunWithJUnit5(), true);
}

// A bound through a wildcard (`Comparable<? super T>`, of a method or of its class)
// gives its members through the wildcard's bound, a String[] passes to a T[]
// parameter as it is, and a type parameter of several bounds refuses only the method
// it types. The written tests compile, and the only failures are the NullPointerExceptions
// of null inputs, which the tests leave unasserted by design.
TEST_F(JavaExample, WildcardBoundsArrayArgumentsAndSeveralBoundsAsJavaHasThem) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  MakeBareSourceTree();
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Sorts.java", R"(package com.acme;

public class Sorts {
    public static <T extends Comparable<? super T>> void sort(T[] a) {
        for (int i = 1; i < a.length; i++) {
            for (int j = i; j > 0 && a[j - 1].compareTo(a[j]) > 0; j--) {
                T t = a[j];
                a[j] = a[j - 1];
                a[j - 1] = t;
            }
        }
    }

    public static <T extends Comparable<? super T>> boolean less(T a, T b) {
        return a.compareTo(b) < 0;
    }

    public static String smaller(String a, String b) {
        String[] s = {a, b};
        sort(s);
        return s[0];
    }
}
)"},
                                       {"src/main/java/com/acme/Arr.java", R"(package com.acme;

public class Arr {
    public static <T> T first(T[] a) {
        return a.length == 0 ? null : a[0];
    }

    public static String firstName(String[] names) {
        String s = first(names);
        return s == null ? "none" : s;
    }
}
)"},
                                       {"src/main/java/com/acme/Inter.java", R"(package com.acme;

public class Inter {
    public static <T extends Number & Comparable<T>> boolean big(T a, T b) {
        return a.compareTo(b) > 0;
    }

    public static int other(int x) {
        return x > 3 ? 1 : 0;
    }
}
)"},
                                       {"src/main/java/com/acme/Ordered.java", R"(package com.acme;

public class Ordered<T extends Comparable<? super T>> {
    public boolean less(T a, T b) {
        return a.compareTo(b) < 0;
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("unknown function"), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("unsupported type cast"), std::string::npos) << r.Stderr;
  EXPECT_NE(r.Stderr.find("unsupported type: the type parameter T has several bounds (TypeParameter at 4:20) (in "
                          "com.acme.Inter.big)"),
            std::string::npos)
      << r.Stderr;
  EXPECT_NE(r.Stderr.find("com.acme.Inter.other: computed 2 unit tests"), std::string::npos) << r.Stderr;
  std::string sorts = Slurp(project / "src/main/java/com/acme/SortsKelvatrixTest.java");
  EXPECT_TRUE(WrittenPart(sorts, "Sorts.<Integer>sort(a);", r));
  EXPECT_TRUE(WrittenPart(sorts, "boolean actual = Sorts.<Integer>less(a, b);", r));
  EXPECT_TRUE(WrittenPart(sorts, "String actual = Sorts.smaller(a, b);", r));
  EXPECT_TRUE(WrittenPart(Slurp(project / "src/main/java/com/acme/ArrKelvatrixTest.java"),
                          "String actual = Arr.firstName(names);", r));
  EXPECT_TRUE(WrittenPart(Slurp(project / "src/main/java/com/acme/OrderedKelvatrixTest.java"), "boolean actual = ", r));
  EXPECT_TRUE(NoWrittenPart(Slurp(project / "src/main/java/com/acme/InterKelvatrixTest.java"), "big(", r));

  ExpectOnlyNullInputFailures(CompileAndRunWithJUnit5(), true);
}

// Objects a test passes to a method, and receivers of a class whose constructor
// computes its fields, are built through the constructor the test calls: no test
// fails in its set-up, and the arrays, stacks and queues of the model library and
// Math's exact members give expectations the JDK meets.
TEST_F(JavaExample, ArgumentsBuiltThroughTheirConstructorsAndTheModelLibraryPassUnderMaven) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  std::filesystem::remove(project / "src/main/java/com/acme/Calc.java");
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Range.java", R"(package com.acme;

public class Range {
    private final int low;
    private final int high;

    public Range(int low, int high) {
        if (low > high) {
            throw new IllegalArgumentException("low above high");
        }
        this.low = low;
        this.high = high;
    }

    public int getLow() {
        return low;
    }

    public int getHigh() {
        return high;
    }
}
)"},
                                       {"src/main/java/com/acme/Ring.java", R"(package com.acme;

public class Ring {
    private final int[] slots;
    private int count;

    public Ring(int capacity) {
        if (capacity <= 0) {
            throw new IllegalArgumentException("capacity must be positive");
        }
        slots = new int[capacity];
    }

    public boolean full() {
        return count == slots.length;
    }
}
)"},
                                       {"src/main/java/com/acme/Ranges.java", R"(package com.acme;

import java.util.ArrayDeque;
import java.util.Arrays;
import java.util.Deque;

public class Ranges {
    public static int width(Range r) {
        if (r == null) {
            return 0;
        }
        return r.getHigh() - r.getLow();
    }

    public static boolean overlap(Range a, Range b) {
        if (a == null || b == null) {
            return false;
        }
        return a.getLow() <= b.getHigh() && b.getLow() <= a.getHigh();
    }

    public static int spare(Ring ring) {
        if (ring == null) {
            return -1;
        }
        return ring.full() ? 0 : 1;
    }

    public static int[] widened(int a, int b) {
        int[] values = {a, b};
        Arrays.sort(values);
        int[] out = Arrays.copyOf(values, 3);
        out[2] = (int) Math.floor(Math.sqrt(out[1]));
        return out;
    }

    public static int undo(int a, int b) {
        Deque<Integer> history = new ArrayDeque<>();
        history.push(a);
        history.push(b);
        if (history.peek() > 10) {
            return history.pop();
        }
        return history.size();
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  std::string written = Slurp(project / "src/test/java/com/acme/RangesKelvatrixTest.java");
  EXPECT_TRUE(WrittenPart(written, "new Range(", r));
  EXPECT_TRUE(NoWrittenPart(written, "new Ring(0)", r));
  ExpectMavenPassedEveryTest(MavenTest());
}

// What a call leaves in the objects and arrays passed is asserted, through the same
// comparison as an expected receiver; an argument the method assigns anew is not. An
// object a test expects (returned, or the receiver after the call) is one its
// constructor accepts, as the test builds it that way; one whose constructor changes a
// static field leaves the path without a test, naming the constructor.
TEST_F(JavaExample, ArgumentsAfterTheCallAndExpectedObjectsTheirConstructorsAccept) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  MakeBareSourceTree();
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Person.java", R"(package com.acme;

public class Person {
    public String name;
    public int age;

    public Person(String name, int age) {
        this.name = name;
        this.age = age;
    }
}
)"},
                                       {"src/main/java/com/acme/Changes.java", R"(package com.acme;

public class Changes {
    public static void add(StringBuilder b) {
        b.append('x');
    }

    public static void fill(int[] a) {
        if (a.length > 0) {
            a[0] = 1;
        }
    }

    public static void rename(Person p) {
        p.name = "x";
    }

    public static void other(Person p) {
        p = new Person("y", 2);
        p.age = 3;
    }
}
)"},
                                       {"src/main/java/com/acme/Range.java", R"(package com.acme;

public class Range {
    private int low;
    private int high;

    public Range(int low, int high) {
        if (low > high) {
            throw new IllegalArgumentException("low above high");
        }
        this.low = low;
        this.high = high;
    }

    public void moveLow(int l) {
        if (l > 5) {
            low = l;
        }
    }

    public Range widened(int d) {
        Range r = new Range(low, high);
        r.high = high + d;
        return r;
    }
}
)"},
                                       {"src/main/java/com/acme/Ticket.java", R"(package com.acme;

public class Ticket {
    public static int next;
    private String name;
    private int id;

    public Ticket(String name) {
        this.name = name;
        this.id = next++;
    }

    public static Ticket make(String n) {
        return new Ticket(n);
    }
}
)"}});
  ProgramRun r = Kelvatrix({"--verbose"});
  std::string changes = Slurp(project / "src/main/java/com/acme/ChangesKelvatrixTest.java");
  EXPECT_TRUE(WrittenPart(changes, "assertEquals(bExpected.toString(), b.toString());", r));
  EXPECT_TRUE(WrittenPart(changes, "int[] aExpected = { 1 };", r));
  EXPECT_TRUE(WrittenPart(changes, "assertArrayEquals(aExpected, a);", r));
  EXPECT_TRUE(WrittenPart(changes, "Person pExpected = new Person(\"x\", ", r));
  EXPECT_TRUE(WrittenPart(changes, "Changes.other(p);\n\t}", r));
  EXPECT_NE(r.Stderr.find("its constructor Ticket(String) changes a static field"), std::string::npos) << r.Stderr;

  std::string run = CompileAndRunWithJUnit5();
  ExpectOnlyNullInputFailures(run, true);
}

// A StringBuilder argument starts with the text the path needs, escapes and all, and a
// builder returned is compared by its text; a BitSet, whose bits the JDK keeps to itself,
// gets no test built from a fixed constructor that would ignore them, but a reason.
TEST_F(JavaExample, ABuilderArgumentHoldsItsExploredTextAndAClosedPlatformObjectIsLeftOut) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  MakeBareSourceTree();
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Texts.java", R"(package com.acme;

import java.util.BitSet;

public class Texts {
    public static String text(StringBuilder b) {
        if (b == null) {
            return "none";
        }
        if (b.length() == 2) {
            return "two";
        }
        return "other";
    }

    public static String quoted(StringBuilder b) {
        if (b != null && b.toString().equals("a\"\n")) {
            return "quoted";
        }
        return "plain";
    }

    public static StringBuilder appended(StringBuilder b) {
        if (b == null || b.length() > 1) {
            return null;
        }
        return b.append('x');
    }

    public static boolean first(BitSet bits) {
        return bits != null && bits.get(0);
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  // A test left out for the platform's closed state is a result, not a failure.
  EXPECT_EQ(r.Status, 0) << r.Stderr;
  std::string written = Slurp(project / "src/main/java/com/acme/TextsKelvatrixTest.java");
  EXPECT_TRUE(WrittenPart(written, "new StringBuilder(\"AB\")", r));
  EXPECT_TRUE(WrittenPart(written, "assertEquals(expected.toString(), actual.toString());", r));
  EXPECT_TRUE(WrittenPart(written, "new StringBuilder(\"a\\\"\\n\")", r));
  EXPECT_NE(r.Stderr.find("couldn't find setter and reflection is disabled: java.util.BitSet.bits"), std::string::npos)
      << r.Stderr;

  std::string run = CompileAndRunWithJUnit5();
  EXPECT_NE(run.find(" 0 tests failed"), std::string::npos) << run;
  EXPECT_NE(run.find("status 0"), std::string::npos) << run;
}

// A method of a generic class is called with its own type arguments only: the
// receiver's type binds the class's, and javac refuses them in the call.
TEST_F(JavaExample, AGenericMethodOfAGenericClassTakesOnlyItsOwnTypeArguments) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  MakeBareSourceTree();
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Box.java", R"(package com.acme;

public class Box<T> {
    public T v;

    public Box(T v) {
        this.v = v;
    }

    public <U> U pick(U u, int k) {
        if (k > 3) {
            return u;
        }
        return null;
    }

    public static <U> int count(U u) {
        return u == null ? 0 : 1;
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  EXPECT_EQ(r.Status, 0) << r.Stderr;
  std::string written = Slurp(project / "src/main/java/com/acme/BoxKelvatrixTest.java");
  EXPECT_TRUE(WrittenPart(written, "o.<Object>pick(u, k)", r));
  EXPECT_TRUE(NoWrittenPart(written, "<Object, Object>", r));

  std::string run = CompileAndRunWithJUnit5();
  EXPECT_NE(run.find(" 0 tests failed"), std::string::npos) << run;
  EXPECT_NE(run.find("status 0"), std::string::npos) << run;
}

TEST_F(JavaExample, AnUnparsablePOMEndsTheRunNamingIt) {
  ASSERT_EQ(osutils::WriteFileAtomically(project / "pom.xml", "<project><broken", 0644), nullptr);
  ProgramRun r = Kelvatrix();
  EXPECT_EQ(r.Status, 1) << r.Stderr;
  EXPECT_NE(r.Stderr.find(project / "pom.xml"), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("recovered panic"), std::string::npos) << r.Stderr;
}

TEST_F(JavaExample, AnExistingTestFileThatDoesNotParseIsLeftAlone) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  const std::string broken = "package com.acme;\npublic class CalcTest { void x( }\n";
  testing::WriteFiles(project.Path(), {{"src/test/java/com/acme/CalcTest.java", broken}});
  ProgramRun r = Kelvatrix({"unit-test-skeletons"});
  EXPECT_NE(r.Stderr.find("source could not be parsed"), std::string::npos) << r.Stderr;
  EXPECT_EQ(Slurp(project / "src/test/java/com/acme/CalcTest.java"), broken);
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
