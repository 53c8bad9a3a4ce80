/*
 * Builds the name sets and the exception lookups that the Java test writer consults. The four
 * table functions share one pattern: a function-local static pointer is filled on the first call
 * and handed out by reference afterwards. The tables are never deleted, so a returned reference
 * stays valid until the program ends. The last function is independent of them and only measures
 * text.
 */
#include "language/java/unittest/tables.h"

#include "model/ast/naming.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::language::java::unittest {

NameSet nameSet(std::initializer_list<std::string> names) {
  NameSet out;
  for (const auto& n : names) out.emplace(n, true);
  return out;
}

NameSet initTypeLookup(const std::vector<std::string>& fqns) {
  NameSet out;
  for (const auto& fqn : fqns) {
    out.emplace(fqn, true);
    // A path without its own simple name would miss lookups by short name; two paths that share
    // one simple name leave a single entry, since emplace keeps the first.
    out.emplace(model::ast::SymbolName(fqn), true);
  }
  return out;
}

const std::map<std::string, std::string, std::less<>>& RuntimeExceptionsToJavaExceptions() {
  static const auto* table = new std::map<std::string, std::string, std::less<>>{
      {std::string(RuntimeExceptionAssertionViolation), "AssertionError"},
      {std::string(RuntimeExceptionAssumptionViolation), "AssertionError"},
      {std::string(RuntimeExceptionDivideByZero), "ArithmeticException"},
      {std::string(RuntimeExceptionIndexOutOfRange), "ArrayIndexOutOfBoundsException"},
      {std::string(RuntimeExceptionLengthOutOfRange), "NegativeArraySizeException"},
      {std::string(RuntimeExceptionNilDereference), "NullPointerException"},
  };
  return *table;
}

const NameSet& NonJavaMappableExceptions() {
  static const auto* set = new NameSet(nameSet({
      std::string(RuntimeExceptionOverflowAddition),       std::string(RuntimeExceptionOverflowDivision),
      std::string(RuntimeExceptionOverflowMultiplication), std::string(RuntimeExceptionOverflowNegation),
      std::string(RuntimeExceptionOverflowSubtraction),
  }));
  return *set;
}

const NameSet& JavaRuntimeExceptions() {
  static const auto* set = new NameSet(nameSet({"java.lang.NullPointerException"}));
  return *set;
}

const NameSet& WhitelistedJavaExceptions() {
  static const auto* set = new NameSet(nameSet({"java.lang.IllegalArgumentException"}));
  return *set;
}

// Counts trailing digits, then requires an underscore before them and at least one character
// before that. "run_12" gives 3, while "run12", "run_" and "_12" give 0.
std::size_t uniquenessSuffixLength(std::string_view name) {
  std::size_t digits = 0;
  while (digits < name.size() && name[name.size() - 1 - digits] >= '0' && name[name.size() - 1 - digits] <= '9') ++digits;
  if (digits == 0 || digits + 1 >= name.size() || name[name.size() - 1 - digits] != '_') return 0;
  return digits + 1;
}

}  // namespace kelvatrix::language::java::unittest
