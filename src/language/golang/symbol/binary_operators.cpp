/*
 * Holds the fixed table from Go operator tokens to the model's operators, in which only "&^" and
 * "%" change their text.
 */
#include "language/golang/symbol/binary_operators.h"

namespace kelvatrix::language::golang::symbol {

const std::map<std::string, std::string, std::less<>>& expressionBinaryOperators() {
  // Allocated once and never freed, so the returned reference stays valid even during static
  // destruction at exit.
  static const auto* table = new std::map<std::string, std::string, std::less<>>{
      {"&&", "&&"}, {"||", "||"},                                            // logical
      {"&", "&"},   {"|", "|"},   {"^", "^"},   {"&^", "&"},                 // bitwise
      {"==", "=="}, {"!=", "!="}, {"<", "<"},   {"<=", "<="}, {">", ">"}, {">=", ">="},
      {"+", "+"},   {"-", "-"},   {"*", "*"},   {"/", "/"},   {"%", "rem"},  // arithmetic
      {"<<", "<<"}, {">>", ">>"},                                            // shifts
  };
  return *table;
}

}  // namespace kelvatrix::language::golang::symbol
