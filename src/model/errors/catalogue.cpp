/*
 * Expands the two lists of the header into the error objects, a table of their names and
 * addresses, and a sorted table from runtime exception text to name. The lookup by text is a
 * binary search, so it depends on that table being sorted, which happens at compile time.
 */
#include "model/errors/catalogue.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kelvatrix {

// A const object at namespace scope is local to its file by default. The extern declarations in
// the header give these external linkage, so the header must be included before this expansion.
#define KVX_DEFINE_ERROR(name, message) const Error name = NewError(message);
KVX_ERROR_CATALOGUE(KVX_DEFINE_ERROR)
#undef KVX_DEFINE_ERROR

namespace {
#define KVX_CATALOGUE_ENTRY(name, message) CatalogueEntry{#name, &name},
// Stores the address of each error, not a copy, so the table does not depend on the errors being
// initialized first. Entries keep the order of the list.
const CatalogueEntry kCatalogue[] = {KVX_ERROR_CATALOGUE(KVX_CATALOGUE_ENTRY)};
#undef KVX_CATALOGUE_ENTRY

using RuntimeExceptionRow = std::pair<std::string_view, std::string_view>;  // text, name

// The text comes first in the pair because pairs compare by their first member first, which makes
// the rows sort by text.
#define KVX_RUNTIME_EXCEPTION_ROW(name, text) RuntimeExceptionRow{text, #name},
// The array takes its size from the list, so a new entry needs no change here.
constexpr auto kRuntimeExceptionMessageToVariableName = [] {
  std::array rows{KVX_RUNTIME_EXCEPTIONS(KVX_RUNTIME_EXCEPTION_ROW)};
  std::sort(rows.begin(), rows.end());
  return rows;
}();
#undef KVX_RUNTIME_EXCEPTION_ROW
}  // namespace

std::span<const CatalogueEntry> ErrorCatalogue() { return kCatalogue; }

std::string_view RuntimeExceptionMessageToVariableName(std::string_view message) {
  const auto& rows = kRuntimeExceptionMessageToVariableName;
  // The empty name sorts before any real name with the same text, so the search stops at the
  // matching row and not after it. For "divide by zero" that row yields
  // "RuntimeExceptionDivideByZero".
  auto it = std::lower_bound(rows.begin(), rows.end(), RuntimeExceptionRow{message, {}});
  // For an unknown text the search gives the next greater row or the end, so both have to be ruled
  // out before the name is returned.
  if (it != rows.end() && it->first == message) return it->second;
  return {};
}

}  // namespace kelvatrix
