// How far a refusal reaches and whose problem it is, on bare Java source trees run
// end to end: what the model cannot see or decide refuses only the paths that meet
// it, with a problem naming it, and every test written for the rest compiles and
// passes on the JDK.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cmd/kelvatrix-demo/program_test.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

using namespace testing;

class JavaRefusalReach : public MavenExampleTest {
 protected:
  // A bare source tree of com.acme holding only `files`.
  void UseSources(const std::map<std::string, std::string>& files) {
    MakeBareSourceTree();
    std::map<std::string, std::string> placed;
    for (const auto& [name, text] : files) placed["src/main/java/com/acme/" + name] = text;
    testing::WriteFiles(project.Path(), placed);
  }

  std::string Written(const std::string& cls) { return Slurp(project / ("src/main/java/com/acme/" + cls + "KelvatrixTest.java")); }

  void ExpectEveryTestPasses() {
    std::string run = CompileAndRunWithJUnit5();
    EXPECT_NE(run.find(" 0 tests failed"), std::string::npos) << run;
    EXPECT_NE(run.find("status 0"), std::string::npos) << run;
  }
};

// A superclass of the JDK that the model library lacks: the methods that never touch
// it get their tests (the receiver built by its constructor, compared up to the own
// class), a call into it and a constructor through it name the unseen class.
TEST_F(JavaRefusalReach, AnUnseenSuperclassRefusesOnlyWhatTouchesIt) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  UseSources({{"Counter.java", R"(package com.acme;

import java.util.Observable;

public class Counter extends Observable {
    private int n;

    public int next() {
        n++;
        return n;
    }

    public static int twice(int x) {
        return x + x;
    }

    public boolean changed() {
        return hasChanged();
    }
}
)"},
              {"Base16InputStream.java", R"(package com.acme;

import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;

public class Base16InputStream extends FilterInputStream {
    private int count;

    public Base16InputStream(InputStream in) {
        super(in);
    }

    public int getCount() {
        return count;
    }

    public static int digit(int c) {
        if (c >= '0' && c <= '9') return c - '0';
        return -1;
    }

    public int readTwo() throws IOException {
        return read() + read();
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  const std::string counter = Written("Counter");
  EXPECT_TRUE(WrittenPart(counter, "c.next()", r));
  EXPECT_TRUE(WrittenPart(counter, "Counter.twice(", r));
  EXPECT_TRUE(NoWrittenPart(counter, "changed()", r));
  EXPECT_TRUE(WrittenPart(Written("Base16InputStream"), "Base16InputStream.digit(", r));
  EXPECT_NE(r.Stderr.find("unknown function: com/acme/Counter hasChanged its supertype java/util/Observable is unknown: the run cannot see its library"),
            std::string::npos)
      << r.Stderr;
  EXPECT_NE(r.Stderr.find("unknown function: com/acme/Base16InputStream read its supertype java/io/FilterInputStream is unknown"),
            std::string::npos)
      << r.Stderr;
  EXPECT_NE(r.Stderr.find("super(...), a constructor of java.io.FilterInputStream, a class the run cannot see"),
            std::string::npos)
      << r.Stderr;
  ExpectEveryTestPasses();
}

// The non-null side of instanceof where the static type does not fix the answer: a
// value of an abstract class is tested against its subclass (the other side, an object
// of a class the run does not know, is refused), a supertype test holds of every object,
// an interface that a subclass may implement and a value of an interface type are
// refused. Each path ends in a passing test or a problem naming the test.
TEST_F(JavaRefusalReach, EveryInstanceTestEndsInATestOrAProblem) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  UseSources({{"Shape.java", "package com.acme;\n\npublic abstract class Shape {\n    public abstract int sides();\n}\n"},
              {"Circle.java",
               "package com.acme;\n\npublic class Circle extends Shape {\n    public int sides() {\n        return 0;\n    }\n}\n"},
              {"Named.java", "package com.acme;\n\npublic interface Named {\n    String name();\n}\n"},
              {"Kinds.java", R"(package com.acme;

public class Kinds {
    public static int ofShape(Shape s) {
        if (s == null) return 0;
        if (s instanceof Circle) return 1;
        return 2;
    }

    public static int ofNumber(Number n) {
        if (n instanceof Integer) return 1;
        return 2;
    }

    public static int upcast(Circle c) {
        if (c instanceof Shape) return 1;
        return 2;
    }

    public static int ofCircle(Circle c) {
        if (c instanceof Runnable) return 1;
        return 2;
    }

    public static int ofNamed(Named n) {
        if (n instanceof Circle) return 1;
        return 2;
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  const std::string written = Written("Kinds");
  EXPECT_TRUE(WrittenPart(written, "Shape s = new Circle();", r));
  EXPECT_TRUE(WrittenPart(written, "Number n = 0;", r));
  EXPECT_TRUE(WrittenPart(written, "Circle c = new Circle();", r));
  EXPECT_TRUE(NoWrittenPart(written, "new Shape()", r));
  EXPECT_TRUE(NoWrittenPart(written, "new Number()", r));
  for (const char* refused :
       {"Kinds.java:6:9: unsupported: com.acme.Kinds.ofShape: unsupported instanceof com.acme.Circle of a value of type "
        "com.acme.Shape: an object of another class below the abstract class is not modelled",
        "com.acme.Kinds.ofNumber: unsupported instanceof java.lang.Integer of a value of type java.lang.Number",
        "com.acme.Kinds.ofCircle: unsupported instanceof java.lang.Runnable of a value of type com.acme.Circle: a "
        "subclass may implement it",
        "com.acme.Kinds.ofNamed: unsupported instanceof com.acme.Circle of a value of type com.acme.Named: the class of "
        "an interface's value is not modelled"}) {
    EXPECT_NE(r.Stderr.find(refused), std::string::npos) << refused << "\n" << r.Stderr;
  }
  EXPECT_EQ(r.Stderr.find("upcast: unsupported"), std::string::npos) << r.Stderr;
  ExpectEveryTestPasses();
}

// Java wraps int arithmetic around: the model library's own wrapping (Integer.bitCount)
// is nobody's problem, the program's own is information, no potential problem.
TEST_F(JavaRefusalReach, WrappingArithmeticIsInformationAndTheLibrarysIsNone) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  UseSources({{"Bits.java", R"(package com.acme;

public class Bits {
    public static int ones(int x) {
        return Integer.bitCount(x);
    }

    public static int add(int a, int b) {
        return a + b;
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("Integer.java"), std::string::npos) << r.Stderr;
  EXPECT_NE(r.Stderr.find("com.acme.Bits.ones: found 0 problems"), std::string::npos) << r.Stderr;
  EXPECT_NE(r.Stderr.find("Bits.java:9:16: info: com.acme.Bits.add: overflow of addition: Java wraps the result around"),
            std::string::npos)
      << r.Stderr;
  EXPECT_NE(r.Stderr.find("Found 0 potential problems"), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("The following issues prevent a full analysis"), std::string::npos) << r.Stderr;
  EXPECT_TRUE(WrittenPart(Written("Bits"), "int expected = -2147483648;", r));
  ExpectEveryTestPasses();
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
