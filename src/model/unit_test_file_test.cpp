/*
 * Checks the sort order with a shuffled list that holds a null entry, a content prefix and a byte
 * above 0x7f.
 */
#include "model/unit_test_file.h"

#include <gtest/gtest.h>

namespace kelvatrix::model {
namespace {

std::shared_ptr<UnitTestFile> File(std::string path, std::string data) {
  auto f = std::make_shared<UnitTestFile>();
  f->Path = std::move(path);
  f->Data.assign(data.begin(), data.end());
  return f;
}

TEST(UnitTestFileOrder, PathThenContentPrefixFirst) {
  std::vector<std::shared_ptr<UnitTestFile>> v{File("b", ""), File("a", "xy"), nullptr, File("a", "x"),
                                               File("a", "\xff")};
  SortUnitTestFileByOrder(v);
  // The null entry comes first, so the loop below can start at 1 and dereference the rest.
  EXPECT_EQ(v[0], nullptr);
  std::vector<std::string> got;
  for (std::size_t i = 1; i < v.size(); ++i) got.push_back(v[i]->Path + ":" + std::string(v[i]->Data.begin(), v[i]->Data.end()));
  // Data holds unsigned bytes, so 0xff sorts after "x" (0x78).
  EXPECT_EQ(got, (std::vector<std::string>{"a:x", "a:xy", "a:\xff", "b:"}));
  EXPECT_EQ(CompareUnitTestFile(File("a", "x").get(), File("a", "x").get()), 0);
}

}  // namespace
}  // namespace kelvatrix::model
