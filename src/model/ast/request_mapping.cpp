#include "model/ast/request_mapping.h"

#include <array>
#include <string_view>

#include "model/errors/panic.h"
#include "reflect/record.h"

namespace kelvatrix::model::ast {

namespace {
constexpr std::array<std::string_view, 8> kNames{
    "RequestMethodGet",    "RequestMethodHead",   "RequestMethodPost",    "RequestMethodPut",
    "RequestMethodPatch",  "RequestMethodDelete", "RequestMethodOptions", "RequestMethodTrace",
};
}  // namespace

std::string StringGo(RequestMethod m, bool) {
  auto i = static_cast<long long>(m);
  if (i < 0 || i >= static_cast<long long>(kNames.size())) PanicWith("unknown request method");
  return "modelast." + std::string(kNames[i]);
}

const reflect::Type* ReflectType(reflect::Tag<RequestMethod>) {
  static const reflect::Type* t = [] {
    auto* r = reflect::NewNamedScalar<RequestMethod>("model/ast", "RequestMethod");
    return reflect::WithStringGo<RequestMethod>(r, [](RequestMethod m, bool p) { return StringGo(m, p); });
  }();
  return t;
}

}  // namespace kelvatrix::model::ast
