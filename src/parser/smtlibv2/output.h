#pragma once
// `ParseSMTLibv2Output`: reads what the solver writes for a script of the engine: the
// result line, the get-value answer and the model.

#include <map>
#include <string>
#include <string_view>

#include "model/errors/error.h"
#include "parser/smtlibv2/item.h"

namespace kelvatrix::parser {

/// What an answer says. On error `sat` is false and both tables are empty.
struct SMTLibv2Output {
  /// Whether the script is satisfiable.
  bool sat = false;
  /// Name asked for by get-value → its value (the model's definition when the model
  /// has one).
  std::map<std::string, Item> values;
  /// Function defined in the model → its parameter list, sort and body.
  std::map<std::string, Item> mappings;
  Error err;
};

/// Reads a solver answer. Stateless; calls may run concurrently.
SMTLibv2Output ParseSMTLibv2Output(std::string_view output);

}  // namespace kelvatrix::parser
