/*
 * Describes the test file types to the reflection system and gives test files a fixed order. Each
 * descriptor is built once, on the first call, and kept in a function-local static. Sorting goes
 * through the same comparison that callers can use on two files.
 */
#include "model/unit_test_file.h"

#include <algorithm>

#include "reflect/record.h"

namespace kelvatrix::model {

const reflect::Type* UnitTest::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<UnitTest>("model", "UnitTest")
                                      .Field<&UnitTest::Function>("Function")
                                      .Field<&UnitTest::Cursor>("Cursor")
                                      .Field<&UnitTest::Range>("Range")
                                      .Build();
  return t;
}

const reflect::Type* UnitTestFile::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<UnitTestFile>("model", "UnitTestFile")
                                      .Field<&UnitTestFile::Path>("Path")
                                      .Field<&UnitTestFile::Data>("Data")
                                      .Field<&UnitTestFile::Tests>("Tests")
                                      .Field<&UnitTestFile::Problems>("Problems")
                                      .Build();
  return t;
}

int CompareUnitTestFile(const UnitTestFile* a, const UnitTestFile* b) {
  // The bools count as 0 and 1: null against a file gives 0 - 1 = -1, a file against null gives 1,
  // and two nulls give 0.
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  // compare may return any magnitude, so it is reduced to -1 or 1.
  if (int c = a->Path.compare(b->Path)) return c < 0 ? -1 : 1;
  if (a->Data == b->Data) return 0;
  return std::lexicographical_compare(a->Data.begin(), a->Data.end(), b->Data.begin(), b->Data.end()) ? -1 : 1;
}

void SortUnitTestFileByOrder(std::vector<std::shared_ptr<UnitTestFile>>& files) {
  // Files with equal path and content keep their input order, even if their Tests or Problems
  // differ.
  std::stable_sort(files.begin(), files.end(),
                   [](const auto& a, const auto& b) { return CompareUnitTestFile(a.get(), b.get()) < 0; });
}

}  // namespace kelvatrix::model
