#pragma once
// Splicing statements into a statement list.

#include <utility>

#include "model/ast/nodes.h"

namespace kelvatrix::model::ast {

/// A new list: the statements up to and including the one at `index` (left out when
/// `replace` is set), then `inserts`, then the rest. Neither list is changed; an
/// index outside the list is `ErrMalformedData` with the list and the index.
std::pair<List<Ref<Statement>>, Error> InsertStatements(const List<Ref<Statement>>& statements,
                                                        const List<Ref<Statement>>& inserts, int64_t index,
                                                        bool replace);

}  // namespace kelvatrix::model::ast
