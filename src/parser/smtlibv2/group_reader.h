#pragma once
// Reading one parenthesised group of a solver answer into items, with let bindings
// resolved. Package-private; exposed for the tests.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/errors/error.h"
#include "parser/smtlibv2/item.h"

namespace kelvatrix::parser::detail {

/// Deepest nesting of an answer the reader follows (a store chain over a dynamic
/// array of the largest size nests some five hundred levels).
inline constexpr std::size_t maxAnswerDepth = 4096;
/// Largest tree, counting shared subtrees at every occurrence, that let bindings
/// may expand to.
inline constexpr std::uint64_t maxAnswerTreeSize = std::uint64_t(1) << 24;

struct GroupResult {
  Item group;
  std::size_t end = 0;  // the position just after the closing parenthesis
  Error err;
};

/// Reads the first group at or after `start`.
GroupResult ReadGroup(std::string_view text, std::size_t start);

struct LetResult {
  Item item;
  Error err;
};

/// Replaces a group (let (bindings) body) by its body with the bound names
/// substituted.
LetResult ResolveLet(const Item& group);

/// The white space between tokens of an answer (ASCII white space and the bytes
/// 0x85 and 0xA0).
bool IsAnswerSpace(unsigned char c);

}  // namespace kelvatrix::parser::detail
