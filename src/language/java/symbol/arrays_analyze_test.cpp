// Arrays of arrays explored with the real solver: the solver takes scripts whose
// array elements are arrays, at every depth, and of objects and strings.

#include <gtest/gtest.h>

#include "language/java/symbol/analyze_test_support.h"
#include "language/java/symbol/declaration_test_support.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT

const char* const kGrid = R"(package p;

public class Grid {
  public static int first(int[][] grid) {
    if (grid.length == 0) return -1;
    int[] row = grid[0];
    if (row.length == 0) return -2;
    return row[0];
  }

  public static int sum(int[][] grid) {
    int s = 0;
    for (int[] row : grid) for (int v : row) s += v;
    return s;
  }

  public static int literal(int k) {
    int[][] g = new int[][]{{1}, {2, 3}};
    if (k == 1) return g[1][1];
    return g[0][0];
  }

  public static int deep(int[][][] cube) {
    if (cube.length > 0 && cube[0].length > 0 && cube[0][0].length > 0 && cube[0][0][0] == 7) return 1;
    return 0;
  }

  public static int strings(String[][] words) {
    if (words.length > 1 && words[1].length > 0 && words[1][0] == null) return 1;
    return 0;
  }

  public static int objects(Cell[][] cells) {
    if (cells.length > 0 && cells[0].length > 0 && cells[0][0] != null && cells[0][0].v == 3) return 1;
    return 0;
  }
}
)";

const char* const kCell = "package p;\n\npublic class Cell {\n  int v;\n}\n";

// Each null and each empty array along the path is a test of its own, as are the
// branches on the innermost values.
TEST(JavaArraysAnalyze, ArraysOfArraysGetATestForEachPath) {
  Project project({{"p/Grid.java", kGrid}, {"p/Cell.java", kCell}});
  project.Write("java/lang/String.java", EnumLibrarySources().at("java/lang/String.java"));
  const std::vector<std::pair<std::string, std::size_t>> cases{
      {"first", 5},    // null grid, no rows, null row, empty row, a value
      {"sum", 5},      // the for-each over rows, then over each row's values
      {"literal", 2},  // the nested literal read at both rows
      {"deep", 8},     // null and empty at each of three depths, then both branches
      {"strings", 6},  // a String[][] whose element is null or not
      {"objects", 7},  // a Cell[][] down to a field of the innermost object
  };
  for (const auto& [function, tests] : cases) {
    EXPECT_EQ(TestsOf(project, "p/Grid.java", "p/Grid//" + function), tests) << function;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
