#include "model/symbol.h"

#include <algorithm>

namespace kelvatrix::model {

int CompareSymbol(const Symbol* a, const Symbol* b) {
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  if (int c = CompareProjectFile(a->File.get(), b->File.get()); c != 0) return c;
  std::string_view na = a->Function ? std::string_view(a->Function->Name) : std::string_view();
  std::string_view nb = b->Function ? std::string_view(b->Function->Name) : std::string_view();
  int c = na.compare(nb);
  return (c > 0) - (c < 0);
}

void SortSymbolByOrder(std::vector<std::shared_ptr<Symbol>>& symbols) {
  std::stable_sort(symbols.begin(), symbols.end(),
                   [](const auto& a, const auto& b) { return CompareSymbol(a.get(), b.get()) < 0; });
}

}  // namespace kelvatrix::model
