/*
 * Puts a run's lists into a fixed order and writes the whole result as Go source or JSON, driven
 * by the record's type descriptor, and lists the encoding names for completion.
 */
#include <algorithm>

#include "encoding/encoding.h"
#include "model/result/result.h"
#include "pretty/pretty.h"

namespace kelvatrix::model::result {

namespace {

template <class T, class C>
void SortWith(std::vector<std::shared_ptr<T>>& list, C compare) {
  // The sort is stable, so entries that compare equal keep the order in which they were added.
  std::stable_sort(list.begin(), list.end(),
                   [&](const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) { return compare(a.get(), b.get()) < 0; });
}

}  // namespace

const std::vector<Encoding>& Encodings() {
  static const std::vector<Encoding> encodings{"go", "json", "none"};
  return encodings;
}

std::vector<std::string> Complete(const std::string& typed) {
  std::vector<std::string> out;
  for (const Encoding& e : Encodings()) {
    // True when `typed` is a prefix: "j" gives "json", and an empty text gives all three.
    if (e.rfind(typed, 0) == 0) out.push_back(e);
  }
  return out;
}

// Sorting changes the caller's result, even for "none". `PartialTests` keeps its order.
Error PrintResults(std::ostream& w, const Encoding& encoding, model::Result& result) {
  model::SortProjectFileByOrder(result.Files);
  model::SortProjectFileByOrder(result.TestFiles);
  model::SortSymbolByOrder(result.Symbols);
  SortWith(result.Tests, model::CompareProjectTest);
  SortWith(result.TestResults, model::CompareProjectTestResult);
  model::SortAnalyzeProblemByOrder(result.Problems);
  if (encoding == "go") {
    w << pretty::GoSource(model::Result::ReflectType(), &result, true, true) << '\n';
    return nullptr;
  }
  if (encoding == "json") {
    const auto& types = encoding::Types();
    auto it = types.find(encoding::Type(1));
    // A missing encoder becomes an error here, before the iterator is dereferenced.
    if (it == types.end()) return NewError("unsupported encoding");
    return it->second->Encode(w, model::Result::ReflectType(), &result);
  }
  return nullptr;
}

}  // namespace kelvatrix::model::result
