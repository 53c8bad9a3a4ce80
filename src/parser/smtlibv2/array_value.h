#pragma once
// Interpretation of the value the solver gives for an SMT array (an array, slice or
// map of the program under test): a chain of stores over a constant array, a
// function of the model named by as-array, or a lambda.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/errors/error.h"
#include "parser/smtlibv2/item.h"

namespace kelvatrix::parser {

/// An array value read into a table from index to value, with the value that holds
/// at every other index (absent when the array value names none).
struct AssociativeArray {
  std::map<Item, Item> table;
  std::optional<Item> defaultValue;
  Error err;
};

/// Reads an array value. A static array (`isDynamic` false) may hold at most `size`
/// indices; `mappings` are the model's definitions, for as-array references.
AssociativeArray SMTLibv2InterpretAssociativeArray(const Item& data, bool isDynamic, long long size,
                                                   const std::map<std::string, Item>& mappings);

/// An array value read as a list of `size` elements.
struct ListValues {
  std::vector<std::optional<Item>> values;
  Error err;
};

/// Reads an array value with bit-vector indices into a list: the default value at
/// every position, the stored values at their indices; indices beyond the list are
/// ignored.
ListValues SMTLibv2InterpretListValues(const Item& data, bool isDynamic, long long size,
                                       const std::map<std::string, Item>& mappings);

/// Longest list `SMTLibv2InterpretListValues` builds.
inline constexpr long long maxListValuesSize = 1 << 24;

}  // namespace kelvatrix::parser
