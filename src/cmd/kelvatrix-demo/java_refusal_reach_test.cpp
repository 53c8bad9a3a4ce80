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
    std::filesystem::remove(project / "pom.xml");
    std::filesystem::remove(project / "src/main/java/com/acme/Calc.java");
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
  EXPECT_NE(r.Stderr.find("[com/acme/Counter hasChanged its supertype java/util/Observable is unknown: the run cannot see its library]"),
            std::string::npos)
      << r.Stderr;
  EXPECT_NE(r.Stderr.find("[com/acme/Base16InputStream read its supertype java/io/FilterInputStream is unknown"),
            std::string::npos)
      << r.Stderr;
  EXPECT_NE(r.Stderr.find("super(...), a constructor of java.io.FilterInputStream, a class the run cannot see"),
            std::string::npos)
      << r.Stderr;
  ExpectEveryTestPasses();
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
