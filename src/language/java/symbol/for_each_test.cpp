// For-each loops over arrays and iterables, translated in whole files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "language/java/symbol/control_test_support.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using ::testing::HasSubstr;
using ::testing::Not;

TEST(JavaForEach, ArraysIterablesAndNesting) {
  ControlTranslation t(R"(package p;
import java.util.List;
class T {
  int sum(int[] xs) {
    int s = 0;
    for (int x : xs) s += x;
    return s;
  }
  long wide(int[] xs) {
    long s = 0;
    for (long x : xs) s += x;
    return s;
  }
  int boxed(List<Integer> xs) {
    int s = 0;
    for (int x : xs) { s += x; }
    return s;
  }
  int unboxedArray(Integer[] xs) {
    int s = 0;
    for (int x : xs) s += x;
    return s;
  }
  int walk(Iterable<String> xs) {
    int n = 0;
    for (String x : xs) n += 1;
    return n;
  }
  int nested(int[][] xs) {
    int s = 0;
    for (int[] row : xs) for (int x : row) s += x;
    return s;
  }
}
)");
  EXPECT_TRUE(t.problems.empty()) << t.problems.front();
  // The array is evaluated once into the collection temporary and checked non-null in
  // the condition; the index rises after the body.
  EXPECT_THAT(t.Body("sum"),
              HasSubstr("block([declaration([@@kvx_index, @@kvx_collection], [primitive(int, 32, false), "
                        "array(primitive(int, 32, false), primitive(int, 32, false), 0)], [0, xs], ModifierNone), "
                        "loop(<(@@kvx_index, len(ensure_not_nil(@@kvx_collection))), block([declaration([x], "
                        "[primitive(int, 32, false)], [index(@@kvx_collection, @@kvx_index)], "
                        "ModifierVisibilityPublic), block([=(s, +(s, x))])]), block([x++(@@kvx_index)]), <nil>)])"));
  // A wider loop variable and an unboxed one convert their element as a declaration does.
  EXPECT_THAT(t.Body("wide"), HasSubstr("[cast(index(@@kvx_collection, @@kvx_index), primitive(int, 64, false))]"));
  EXPECT_THAT(t.Body("unboxedArray"), HasSubstr("[select(index(@@kvx_collection, @@kvx_index), value)]"));
  // An iterable loops on its iterator, the element unboxed from next().
  const auto boxed = t.Body("boxed");
  EXPECT_THAT(boxed, HasSubstr("declaration([@@kvx_iterator], [pointer(genericInstance(reference(java/util/Iterator), "
                               "[pointer(reference(java/lang/Integer))]))], [call(select(ensure_not_nil(xs), iterator"));
  EXPECT_THAT(boxed, HasSubstr("loop(call(select(ensure_not_nil(@@kvx_iterator), hasNext"));
  EXPECT_THAT(boxed, HasSubstr("[select(call(select(ensure_not_nil(@@kvx_iterator), next"));
  // Iterable itself walks the same way.
  EXPECT_THAT(t.Body("walk"), HasSubstr("declaration([@@kvx_iterator], [pointer(genericInstance(reference(java/util/Iterator), "
                                        "[pointer(reference(java/lang/String))]))], [call(select(ensure_not_nil(xs), iterator"));
  EXPECT_THAT(t.Body("walk"), HasSubstr("declaration([x], [pointer(reference(java/lang/String))], [call(select("
                                        "ensure_not_nil(@@kvx_iterator), next"));
  // Each loop declares its temporaries in its own block.
  const auto nested = t.Body("nested");
  const auto inner = nested.find("declaration([@@kvx_index, @@kvx_collection]", nested.find("[row]"));
  EXPECT_NE(inner, std::string::npos) << nested;
  EXPECT_THAT(nested.substr(inner), HasSubstr("[0, row]"));
}

TEST(JavaForEach, UnsupportedCollectionsAreReported) {
  ControlTranslation t(R"(package p;
import java.util.Iterator;
import java.util.Map;
class T {
  int map(Map<Integer, Integer> m) {
    for (Object o : m) { }
    return 0;
  }
  int iterator(Iterator<Integer> i) {
    for (Integer o : i) { }
    return 1;
  }
}
)");
  EXPECT_THAT(t.Body("map"), HasSubstr("unsupported"));
  EXPECT_THAT(t.Body("iterator"), HasSubstr("unsupported"));
  ASSERT_EQ(t.problems.size(), 2u);
  for (const auto& p : t.problems) EXPECT_THAT(p, HasSubstr("an unsupported collection type has been used for this operation"));
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
