// Declarations explored with the real solver: fields set by constructors, the
// enclosing instance of inner classes.

#include <gtest/gtest.h>

#include "language/java/symbol/analyze_test_support.h"
#include "language/java/symbol/declaration_test_support.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT

TEST(JavaDeclarationsAnalyze, AMethodReadsAFieldTheConstructorSets) {
  Project project({{"p/Counter.java", R"(package p;

public class Counter {
  int limit = 3;
  int count;

  public Counter(int count) {
    this.count = count;
  }

  public int over() {
    if (count > limit) {
      return 1;
    }
    return 0;
  }
}
)"}});
  EXPECT_EQ(TestsOf(project, "p/Counter.java", "p/Counter//over"), 2u);
}

TEST(JavaDeclarationsAnalyze, AnInnerClassUsesItsEnclosingInstance) {
  Project project({{"p/Outer.java", R"(package p;

public class Outer {
  int base;

  public class Inner {
    public int above(int n) {
      if (n > base) {
        return 1;
      }
      return 0;
    }
  }
}
)"}});
  EXPECT_EQ(TestsOf(project, "p/Outer.java", "p/Outer//Inner//above"), 2u);
}

// Each branch over an enum parameter gets its test; the call of valueOf through the
// enum's name translates (exploring it runs the constants' construction through the
// generic java/lang/Enum, which the engine does not take yet).
TEST(JavaDeclarationsAnalyze, BranchesOverAnEnumParameter) {
  Project project({{"p/Color.java", R"(package p;

public enum Color {
  RED, GREEN, BLUE
}
)"},
                   {"p/Paint.java", R"(package p;

public class Paint {
  public static int code(Color c) {
    if (c == Color.RED) {
      return 1;
    }
    if (c == Color.GREEN) {
      return 2;
    }
    return 3;
  }

  public static Color parse(String s) {
    return Color.valueOf(s);
  }
}
)"}});
  for (const auto& [path, content] : EnumLibrarySources()) project.Write(path, content);
  EXPECT_EQ(TestsOf(project, "p/Paint.java", "p/Paint//code"), 3u);
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
