// The program on copies of the bundled Maven example: the exceptions the written tests
// note in comments are the ones Java throws (evaluation order included), tests set the
// static state they rely on, and a test that would name a private class is left out.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "cmd/kelvatrix-demo/junit_failures_test_support.h"
#include "cmd/kelvatrix-demo/program_test.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

using namespace testing;

class JavaExpectations : public MavenExampleTest {};

// The run of the written tests failed exactly where a comment expects an exception,
// and with that exception.
void ExpectOnlyTheCommentedExceptions(const std::string& written, const std::string& run,
                                      const std::string& testClass) {
  EXPECT_EQ(run.find("error:"), std::string::npos) << run;
  EXPECT_FALSE(CommentedExceptions(written).empty()) << written;
  EXPECT_EQ(FailedWith(run, testClass), CommentedExceptions(written)) << written << run;
}

// `p[0][0] = c[0]` loads p[0] before the value and stores after it, as Java orders
// them; an exception the inputs alone decide stays expected after a call of Random;
// every test sets the static field it reads, also to its default, so the order in
// which JUnit runs them changes nothing.
TEST_F(JavaExpectations, ExceptionsInJavasOrderBesideRandomAndStaticFieldsSetByEachTest) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  MakeBareSourceTree();
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Grid.java", R"(package com.acme;

public class Grid {
    public static void copy(int[][] p, int[] c) {
        p[0][0] = c[0];
    }
}
)"},
                              {"src/main/java/com/acme/Dice.java", R"(package com.acme;

import java.util.Random;

public class Dice {
    public static int roll(int[][] b, int i) {
        Random r = new Random();
        int k = r.nextInt(6);
        return b[i][0] + k;
    }
}
)"},
                              {"src/main/java/com/acme/Coin.java", R"(package com.acme;

import java.util.Random;

public class Coin {
    public static int maybe(int[] b) {
        Random r = new Random();
        if (r.nextInt(6) < 3) {
            return b[0];
        }
        return 1;
    }
}
)"},
                              {"src/main/java/com/acme/Board.java", R"(package com.acme;

public class Board {
    public static int total;

    public static int add(int x) {
        if (total > 100) {
            return -1;
        }
        total = total + x;
        return total;
    }

    public static int read() {
        return total;
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  const std::string grid = Slurp(project / "src/main/java/com/acme/GridKelvatrixTest.java");
  const std::string board = Slurp(project / "src/main/java/com/acme/BoardKelvatrixTest.java");
  EXPECT_TRUE(WrittenPart(grid, "int[][] p = null;\n\t\tint[] c = null;", r));
  EXPECT_TRUE(NoWrittenPart(grid, "int[][] p = null;\n\t\tint[] c = {", r));
  const std::string dice = Slurp(project / "src/main/java/com/acme/DiceKelvatrixTest.java");
  EXPECT_TRUE(WrittenPart(dice, "int[][] b = null;\n\t\tint i = 0;\n\t\t// assertThrows(java.lang.NullPointerException", r));
  EXPECT_TRUE(NoWrittenPart(dice, "assertEquals", r));
  // Whether b[0] runs is Random's to decide: nothing is expected of it.
  const std::string coin = Slurp(project / "src/main/java/com/acme/CoinKelvatrixTest.java");
  EXPECT_TRUE(WrittenPart(coin, "int[] b = null;", r));
  EXPECT_TRUE(NoWrittenPart(coin, "assertThrows", r));
  EXPECT_TRUE(WrittenPart(board, "Board.total = 0;", r));
  EXPECT_TRUE(WrittenPart(board, "Board.total = 101;", r));

  const std::string run = CompileAndRunWithJUnit5();
  ExpectOnlyTheCommentedExceptions(grid, run, "GridKelvatrixTest");
  ExpectOnlyTheCommentedExceptions(dice, run, "DiceKelvatrixTest");
  EXPECT_NE(run.find("status 1"), std::string::npos) << run;
  EXPECT_EQ(FailedWith(run, "BoardKelvatrixTest"), (std::map<std::string, std::string>{})) << board << run;
}

// A value whose Java form names a private nested class (an object of it, a collection
// of it given to a constructor) is left out with the reason; the other tests of the
// class compile, an inner class of a generic class named as Java names it. The model's Stack throws EmptyStackException when empty, and a
// HashSet holds null.
TEST_F(JavaExpectations, PrivateClassesInValuesAreLeftOutAndTheModelLibraryThrowsAsTheJDK) {
  if (!HasJavaStandardLibrary()) GTEST_SKIP() << "the Java standard library is not part of the build yet";
  MakeBareSourceTree();
  testing::WriteFiles(project.Path(), {{"src/main/java/com/acme/Net.java", R"(package com.acme;

import java.util.ArrayList;

public class Net {
    private static class Edge {
        int to;
    }

    private ArrayList<Edge> edges;

    public Net(ArrayList<Edge> edges) {
        this.edges = edges;
    }

    public int count() {
        return edges == null ? 0 : edges.size();
    }
}
)"},
                              {"src/main/java/com/acme/Sack.java", R"(package com.acme;

public class Sack<T> {
    private static class Knot<T> {
        T item;
        Knot<T> next;
    }

    private Knot<T> first;

    public boolean empty() {
        return first == null;
    }
}
)"},
                              {"src/main/java/com/acme/Tab.java", R"(package com.acme;

public class Tab<K, V> {
    public class Entry {
        public K key;
    }

    private Entry head;

    public Entry head() {
        return head;
    }
}
)"},
                              {"src/main/java/com/acme/Piles.java", R"(package com.acme;

import java.util.HashSet;
import java.util.Set;
import java.util.Stack;

public class Piles {
    private Set<String> skills = new HashSet<>();

    public static int top(int x) {
        Stack<Integer> s = new Stack<>();
        if (x > 3) {
            s.push(x);
        }
        return s.pop();
    }

    public int addSkill(String skill) {
        skills.add(skill);
        return skills.size();
    }
}
)"}});
  ProgramRun r = Kelvatrix();
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_NE(r.Stderr.find("com.acme.Sack.empty: test empty"), std::string::npos) << r.Stderr;
  EXPECT_NE(r.Stderr.find("the test would name a private class, which it cannot reach: its values hold "
                          "com.acme.Sack.Knot"),
            std::string::npos)
      << r.Stderr;
  EXPECT_NE(r.Stderr.find("its values hold com.acme.Net.Edge"), std::string::npos) << r.Stderr;
  const std::string net = Slurp(project / "src/main/java/com/acme/NetKelvatrixTest.java");
  EXPECT_TRUE(WrittenPart(net, "n.count()", r));
  EXPECT_TRUE(NoWrittenPart(net, "Net.Edge", r));
  // An inner class of a generic class is named through the outer class's instance.
  const std::string tab = Slurp(project / "src/main/java/com/acme/TabKelvatrixTest.java");
  EXPECT_TRUE(WrittenPart(tab, "Tab<Object, Object>.Entry actual = o.head();", r));
  const std::string piles = Slurp(project / "src/main/java/com/acme/PilesKelvatrixTest.java");
  EXPECT_TRUE(WrittenPart(piles, "// assertThrows(java.util.EmptyStackException.class", r));
  EXPECT_TRUE(WrittenPart(piles, ".add((String) null);", r));

  const std::string run = CompileAndRunWithJUnit5();
  ExpectOnlyTheCommentedExceptions(piles, run, "PilesKelvatrixTest");
  EXPECT_EQ(FailedWith(run, "NetKelvatrixTest"), (std::map<std::string, std::string>{})) << net << run;
  EXPECT_EQ(FailedWith(run, "TabKelvatrixTest"), (std::map<std::string, std::string>{})) << tab << run;
  EXPECT_NE(run.find(" 0 tests aborted"), std::string::npos) << run;
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
