/*
 * Gives the text and Go constant name of a severity and describes the type for reflection, whose
 * hooks call the same two functions.
 */
#include "model/errors/problem_severity.h"

#include <string_view>

#include "model/errors/panic.h"
#include "reflect/record.h"

namespace kelvatrix {

namespace {
struct SeverityNames {
  std::string_view text;
  std::string_view goName;
};

// The rows are found by position, so they must stay in the order of the enum values, starting with
// internal.
constexpr SeverityNames kSeverities[] = {
    {"internal", "ProblemSeverityInternal"}, {"error", "ProblemSeverityError"},
    {"critical", "ProblemSeverityCritical"}, {"warning", "ProblemSeverityWarning"},
    {"notice", "ProblemSeverityNotice"},     {"info", "ProblemSeverityInfo"},
    {"unsupported", "ProblemSeverityUnsupported"},
};

const SeverityNames& Names(ProblemSeverity s) {
  // The check has to precede the subtraction below, which is an index: internal itself gives 0,
  // and a value before it would fall outside the table.
  if (s < ProblemSeverityInternal || s > ProblemSeverityUnsupported) PanicWith("Unknown problem severity");
  return kSeverities[s - ProblemSeverityInternal];
}
}  // namespace

std::string String(ProblemSeverity s) { return std::string(Names(s).text); }

std::string StringGo(ProblemSeverity s, bool) { return std::string(Names(s).goName); }

const reflect::Type* ReflectType(reflect::Tag<ProblemSeverity>) {
  static const reflect::Type* t = [] {
    auto* n = reflect::NewNamedScalar<ProblemSeverity>("model/errors", "ProblemSeverity");
    reflect::WithStringGo<ProblemSeverity>(n, [](ProblemSeverity s, bool p) { return StringGo(s, p); });
    reflect::WithString<ProblemSeverity>(n, [](ProblemSeverity s) { return String(s); });
    return n;
  }();
  return t;
}

}  // namespace kelvatrix
