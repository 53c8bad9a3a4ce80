/*
 * Builds a new statement list from an existing one by copying the part before a position, the
 * inserted statements and the part behind it into one vector. The statements themselves are shared
 * with the input lists through their references.
 */
#include "model/ast/insert_statements.h"

#include <string>
#include <vector>

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

std::pair<List<Ref<Statement>>, Error> InsertStatements(const List<Ref<Statement>>& statements,
                                                        const List<Ref<Statement>>& inserts, int64_t index,
                                                        bool replace) {
  std::size_t n = statements ? statements->size() : 0;
  // A null list counts as length 0, so every index is refused and the accesses below never meet a
  // null list.
  if (index < 0 || static_cast<std::size_t>(index) >= n) {
    std::vector<reflect::Any> data{statements, index};
    return {std::nullopt, NewInternalError(ErrMalformedData, data)};
  }
  std::size_t at = static_cast<std::size_t>(index);
  std::vector<Ref<Statement>> out;
  out.reserve(n + (inserts ? inserts->size() : 0));
  out.insert(out.end(), statements->begin(), statements->begin() + static_cast<std::ptrdiff_t>(at));
  if (!replace) out.push_back((*statements)[at]);
  if (inserts) out.insert(out.end(), inserts->begin(), inserts->end());
  // The tail starts one behind the index, because the statement there was either pushed above or
  // is being replaced.
  out.insert(out.end(), statements->begin() + static_cast<std::ptrdiff_t>(at) + 1, statements->end());
  if (out.empty()) return {std::nullopt, nullptr};  // empty lists of a tree are null
  return {std::move(out), nullptr};
}

}  // namespace kelvatrix::model::ast
