/*
 * Describes RawMessage as a record with one text field, then attaches the hooks that give it its
 * own JSON form.
 */
#include "encoding/raw_message.h"

#include "reflect/record.h"

namespace kelvatrix::encoding {

const reflect::Type* RawMessage::ReflectType() {
  static const reflect::Type* t = [] {
    auto* rt = reflect::RecordBuilder<RawMessage>("encoding/json", "RawMessage")
                   .Field<&RawMessage::text>("Text")
                   .Build();
    rt->hooks.marshalJSON = [](const void* v) {
      const auto& m = *static_cast<const RawMessage*>(v);
      return m.text.empty() ? std::string("null") : m.text;
    };
    // Copies the text, since the view refers to memory that the message does not own.
    rt->hooks.unmarshalJSON = [](void* v, std::string_view json, std::string*) {
      static_cast<RawMessage*>(v)->text = std::string(json);
      return true;
    };
    return rt;
  }();
  return t;
}

}  // namespace kelvatrix::encoding
