/*
 * Gives request methods and media types their Go source text and describes the request method to
 * the reflection layer. Method names are found by position, while media types expand the header's
 * list twice, once to define the constants and once to build the table searched here.
 */
#include "model/ast/request_mapping.h"

#include <array>
#include <string_view>

#include "model/errors/panic.h"
#include "reflect/record.h"
#include "strconv/quote.h"

namespace kelvatrix::model::ast {

namespace {
// Indexed by the numeric value of the method, so the order must follow the enumeration: value 4
// gives RequestMethodPatch.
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

// The descriptor is built on the first call and the same pointer is returned afterwards.
const reflect::Type* ReflectType(reflect::Tag<RequestMethod>) {
  static const reflect::Type* t = [] {
    auto* r = reflect::NewNamedScalar<RequestMethod>("model/ast", "RequestMethod");
    return reflect::WithStringGo<RequestMethod>(r, [](RequestMethod m, bool p) { return StringGo(m, p); });
  }();
  return t;
}

#define KVX_DEFINE_MEDIA_TYPE(name, value) const MediaType name = value;
KVX_MEDIA_TYPES(KVX_DEFINE_MEDIA_TYPE)
#undef KVX_DEFINE_MEDIA_TYPE

std::string StringGo(const MediaType& m, bool) {
  static const std::pair<std::string_view, std::string_view> kKnown[] = {
#define KVX_MEDIA_TYPE_ENTRY(name, value) {value, #name},
      KVX_MEDIA_TYPES(KVX_MEDIA_TYPE_ENTRY)
#undef KVX_MEDIA_TYPE_ENTRY
  };
  // Compares the held text, not the constant's name: "TEXT_PLAIN_VALUE" becomes
  // modelast.MediaTypeTextPlain.
  for (const auto& [value, name] : kKnown) {
    if (value == m) return "modelast." + std::string(name);
  }
  return "modelast.MediaType(" + strconv::Quote(m) + ")";
}

}  // namespace kelvatrix::model::ast
