/*
 * Gives the text and Go constant name of a category and describes the type for reflection. Both
 * lookups go through one table, searched by the stored text, and a text without a row ends in a
 * panic. Merely holding or comparing an unknown category does not touch the table.
 */
#include "model/errors/problem_category.h"

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "model/errors/panic.h"
#include "reflect/record.h"

namespace kelvatrix {

namespace {
struct CategoryNames {
  std::string_view text;
  std::string_view goName;
};

// A category constant needs a row here with the very same text, otherwise printing it panics. For
// example, "user" leads to the name "ProblemCategoryUser".
constexpr CategoryNames kCategories[] = {
    {"", "ProblemCategoryNone"},
    {"project", "ProblemCategoryProject"},
    {"source code", "ProblemCategorySourceCode"},
    {"unit test generation", "ProblemCategoryUnitTestGeneration"},
    {"analysis result static", "ProblemCategoryAnalysisResultStatic"},
    {"source code dependency", "ProblemCategorySourceCodeDependency"},
    {"analysis result dynamic", "ProblemCategoryAnalysisResultDynamic"},
    {"user", "ProblemCategoryUser"},
};

// The reference points into the constant table and stays valid for the whole run.
const CategoryNames& Names(const std::string& value) {
  for (const auto& c : kCategories) {
    if (c.text == value) return c;
  }
  PanicWith("unknown problem category");
}
}  // namespace

std::string ProblemCategory::String() const { return std::string(Names(value).text); }

std::string ProblemCategory::StringGo(bool) const { return std::string(Names(value).goName); }

// The descriptor reads the value as a Go string, through its one member.
static_assert(std::is_standard_layout_v<ProblemCategory> && offsetof(ProblemCategory, value) == 0);

const reflect::Type* ProblemCategory::ReflectType() {
  static const reflect::Type* t = [] {
    auto* n = reflect::NewNamedScalar<ProblemCategory>("model/errors", "ProblemCategory");
    n->kind = reflect::Kind::String;
    n->hooks.stringGo = [](const void* v, bool p) { return static_cast<const ProblemCategory*>(v)->StringGo(p); };
    n->hooks.string = [](const void* v) { return static_cast<const ProblemCategory*>(v)->String(); };
    return n;
  }();
  return t;
}

}  // namespace kelvatrix
