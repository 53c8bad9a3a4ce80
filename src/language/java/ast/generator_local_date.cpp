// Values of the model library's LocalDate. The JDK's class keeps its fields private in
// a module closed to reflection and has no such constructor as the model's: a value is
// written as the public factory that makes it, `LocalDate.of(year, month, day)`, and
// only for a date that factory accepts.
#include <charconv>
#include <cstdint>

#include "language/java/ast/generator.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast {

namespace m = model::ast;

namespace {

bool LeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int64_t DaysOfMonth(int64_t year, int64_t month) {
  if (month == 2) return LeapYear(year) ? 29 : 28;
  if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
  return 31;
}

}  // namespace

bool IsModelLocalDateClass(std::string_view className) { return className == "java/time/LocalDate"; }

std::optional<LocalDateParts> ModelLocalDateParts(const m::Ref<m::LiteralComposite>& value, m::Ref<m::Node>* bad) {
  auto fail = [&](const m::Ref<m::Node>& at) -> std::optional<LocalDateParts> {
    if (bad) *bad = at;
    return std::nullopt;
  };
  if (!value || !value->Values) return fail(value);
  int64_t parts[3] = {0, 0, 0};
  bool listed[3] = {false, false, false};
  const char* names[3] = {"year", "month", "day"};
  for (const auto& v : *value->Values) {
    auto field = m::As<m::ExpressionFieldValue>(v);
    if (!field) continue;
    for (int i = 0; i < 3; ++i) {
      if (field->Field != names[i]) continue;
      auto literal = m::As<m::Literal>(field->Value);
      if (!literal || !literal->Type || literal->Type->Kind != "int") return fail(v);
      const std::string& text = literal->Value;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parts[i]);
      if (ec != std::errc() || end != text.data() + text.size()) return fail(v);
      listed[i] = true;
    }
  }
  if (!listed[0] || !listed[1] || !listed[2]) return fail(value);
  const int64_t year = parts[0], month = parts[1], day = parts[2];
  if (year < -999999999 || year > 999999999 || month < 1 || month > 12 || day < 1 || day > DaysOfMonth(year, month)) {
    return fail(value);
  }
  return LocalDateParts{year, month, day};
}

GeneratedValue Generator::modelLocalDateLiteral(const m::Ref<m::TypeStruct>& cls,
                                                const m::Ref<m::LiteralComposite>& value) {
  m::Ref<m::Node> bad;
  // A date the factory refuses is no value a test can build: the test is not written.
  auto date = ModelLocalDateParts(value, &bad);
  if (!date) return {{}, nullptr, {}, NewInternalError(ErrMalformedData, bad ? bad : m::Ref<m::Node>(cls))};
  const int64_t parts[3] = {date->year, date->month, date->day};
  auto factory = MakeNode<MethodCallExpr>();
  factory->Scope = MakeNode<NameExpr>(MakeNode<SimpleName>(ConvertToJavaFQN(cls->Name)));
  factory->Name = MakeNode<SimpleName>("of");
  factory->Arguments.emplace();
  for (int64_t part : parts) factory->Arguments->push_back(MakeNode<IntegerLiteralExpr>(std::to_string(part)));
  GeneratedValue out;
  out.Expr = factory;
  return out;
}

}  // namespace kelvatrix::language::java::ast
