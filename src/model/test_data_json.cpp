// The JSON form of test data.

#include <map>
#include <optional>

#include "encoding/json.h"
#include "encoding/raw_message.h"
#include "model/ast/json.h"
#include "model/errors/internal_error.h"
#include "model/test_data.h"
#include "reflect/record.h"

namespace kelvatrix::model {

namespace {

using RawObject = std::optional<std::map<std::string, encoding::RawMessage>>;

// Attaches the JSON text that failed to the error, so the message can be traced to its input.
Error Wrapped(const Error& err, const std::string& raw) { return NewInternalError(err, reflect::Any(raw)); }

// The object must hold a map, which UnmarshalJSON makes sure of first. The pointer leads into that
// map and lasts only as long as it does. A key with the value null still counts as present.
const std::string* Member(const RawObject& object, const char* key) {
  auto it = object->find(key);
  return it == object->end() ? nullptr : &it->second.text;
}

}  // namespace

// Splits the object into raw text by key, then hands each text to the decoder for its field. Keys
// are handled in a fixed order and an error returns at once, so fields decoded before it keep
// their new values.
Error ProjectTestData::UnmarshalJSON(std::string_view data) {
  RawObject object;
  if (Error err = encoding::JSONUnmarshal(data, &object)) return Wrapped(err, std::string(data));
  if (!object) {
    *this = ProjectTestData{};
    return nullptr;
  }
  if (const std::string* raw = Member(object, "Receiver")) {
    auto d = ast::UnmarshalJSONExpression(*raw);
    Receiver = d.value;
    // The receiver is assigned before this test and so has to be cleared on failure. The lists are
    // assigned only after success and keep their old value.
    if (d.err) {
      Receiver = nullptr;
      return Wrapped(d.err, *raw);
    }
  }
  if (const std::string* raw = Member(object, "TypeArguments")) {
    auto d = ast::UnmarshalJSONTypeSlice(*raw);
    if (d.err) return Wrapped(d.err, *raw);
    TypeArguments = std::move(d.value);
  }
  // Both lists share one decoder, so the loop pairs each key with the member it fills.
  for (auto [key, field] : {std::pair{"Arguments", &Arguments}, std::pair{"ReturnArguments", &ReturnArguments}}) {
    if (const std::string* raw = Member(object, key)) {
      auto d = ast::UnmarshalJSONExpressionSlice(*raw);
      if (d.err) return Wrapped(d.err, *raw);
      *field = std::move(d.value);
    }
  }
  if (const std::string* raw = Member(object, "Globals")) {
    RawObject globals;
    if (Error err = encoding::JSONUnmarshal(*raw, &globals)) return Wrapped(err, *raw);
    // Only an object with entries replaces the globals; null or {} leaves the field as it was.
    if (globals && !globals->empty()) {
      // Decoding goes into a separate map, so a bad value halfway through leaves the old globals
      // whole.
      ast::Map<ast::Ref<ast::Expression>> decoded;
      decoded.emplace();
      for (const auto& [name, value] : *globals) {
        auto d = ast::UnmarshalJSONExpression(value.text);
        if (d.err) return d.err;
        (*decoded)[name] = d.value;
      }
      Globals = std::move(decoded);
    }
  }
  return nullptr;
}

// Built once, on first use, and shared afterwards. Comments has no entry here, which keeps it out
// of the JSON.
const reflect::Type* ProjectTestData::ReflectType() {
  static const reflect::Type* t = [] {
    reflect::Type* r = reflect::RecordBuilder<ProjectTestData>("model", "ProjectTestData")
                           .Field<&ProjectTestData::Receiver>("Receiver", {.omitEmpty = true})
                           .Field<&ProjectTestData::TypeArguments>("TypeArguments", {.omitEmpty = true})
                           .Field<&ProjectTestData::Arguments>("Arguments", {.omitEmpty = true})
                           .Field<&ProjectTestData::ReturnArguments>("ReturnArguments", {.omitEmpty = true})
                           .Field<&ProjectTestData::Globals>("Globals", {.omitEmpty = true})
                           .Build();
    // Sends the generic decoder through UnmarshalJSON, so nested test data follows the same rules
    // as a direct call. The hook can only report a bool and a text, so the error object itself
    // does not get through.
    r->hooks.unmarshalJSON = [](void* v, std::string_view json, std::string* error) {
      Error err = static_cast<ProjectTestData*>(v)->UnmarshalJSON(json);
      if (err) *error = err->Text();
      return err == nullptr;
    };
    return r;
  }();
  return t;
}

}  // namespace kelvatrix::model
