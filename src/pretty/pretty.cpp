#include "pretty/pretty.h"

#include "reflect/record.h"

namespace kelvatrix::pretty {

// Placeholder until the printer lands: quoted texts, numbers, and type names.
std::string GoSource(const reflect::Type* t, const void* v, bool quote, bool lazy) {
  if (t == nullptr) return "nil";
  if (t->kind == reflect::Kind::String) return quote ? "\"" + t->GetString(v) + "\"" : t->GetString(v);
  if (reflect::IsSignedInteger(t->kind)) return std::to_string(t->GetInt(v));
  return t->FullName() + "{}";
}

const reflect::Type* Formatter::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<Formatter>("github.com/kr/pretty", "formatter").Build();
  return t;
}

}  // namespace kelvatrix::pretty
