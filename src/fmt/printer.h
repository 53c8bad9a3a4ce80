#pragma once
// The state of one Go-style Sprintf call (Go's fmt.pp): walks the format, formats
// each argument by its descriptor and reports bad verbs and argument counts.

#include <span>
#include <vector>
#include <string>
#include <string_view>

#include "fmt/field_writer.h"
#include "fmt/sprintf.h"

namespace kelvatrix::fmt {

class Printer {
 public:
  /// Formats `args` by `format`, appending to `out`.
  void DoPrintf(std::string_view format, std::span<const Arg> args);

  std::string out;
  /// Errorf: the descriptor of errors that "%w" accepts (null: "%w" is a bad verb),
  /// and the argument numbers that "%w" verbs took, in order.
  const reflect::Type* wrapType = nullptr;
  std::vector<std::size_t> wrappedArgs;

 private:
  void PrintArg(Arg a, char32_t verb);
  void PrintValue(const reflect::Type* t, const void* v, char32_t verb, int depth);
  bool HandleMethods(const reflect::Type* t, const void* v, char32_t verb);
  void BadVerb(char32_t verb);

  void FmtBool(bool b, char32_t verb);
  void FmtInteger(uint64_t v, bool isSigned, char32_t verb);
  void FmtFloat(double v, int bitSize, char32_t verb);
  void FmtString(std::string_view s, char32_t verb);
  void FmtBytes(const reflect::Type* t, const void* v, char32_t verb);
  void FmtPointer(const reflect::Type* t, const void* v, char32_t verb);

  FieldWriter f_{out};
  bool erroring_ = false;
  bool reordered_ = false;
  bool goodArgNum_ = true;
  Arg arg_;    // the argument being printed, for bad-verb reports
  Arg value_;  // the nested value being printed, when there is no argument
};

}  // namespace kelvatrix::fmt
