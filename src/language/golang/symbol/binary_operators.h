#pragma once
// Go's binary operators as the model's operator texts.

#include <map>
#include <string>

namespace kelvatrix::language::golang::symbol {

/// The Go token of a binary operator to the model's operator; and-not "&^" is "&"
/// (the right operand is complemented), the remainder "%" is "rem". Tokens without
/// an entry (assignments, "<-", "++") are not binary operators of the model.
const std::map<std::string, std::string, std::less<>>& expressionBinaryOperators();

}  // namespace kelvatrix::language::golang::symbol
