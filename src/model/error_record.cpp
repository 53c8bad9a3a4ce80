/*
 * Gives error kinds a text form and makes that text their JSON form through hooks on the reflected
 * type. The plain record and the error value share the same fields and JSON keys, and both build
 * their text from the kind's text and the message. Each reflected type is built on the first
 * request and kept in a function-local static, so later calls return the same pointer.
 */
#include "model/error_record.h"

#include "encoding/json.h"
#include "reflect/record.h"

namespace kelvatrix::model {

// The default branch serves ErrorTypeUnknown as well as numbers outside the enum, so ErrorType(9)
// also gives "unknown error".
std::string String(ErrorType t) {
  switch (t) {
    case ErrorType::ErrorTypeInvalid: return "invalid";
    case ErrorType::ErrorTypeNotFound: return "not found";
    case ErrorType::ErrorTypeRequired: return "required";
    case ErrorType::ErrorTypeWrongType: return "wrong type";
    default: return "unknown error";
  }
}

const reflect::Type* ReflectType(reflect::Tag<ErrorType>) {
  // The lambda runs once; the hooks must be in place before the pointer is returned, because
  // callers share this one type object.
  static const reflect::Type* t = [] {
    auto* et = reflect::NewNamedScalar<ErrorType>("kelvatrix", "ErrorType");
    reflect::WithString<ErrorType>(et, [](ErrorType v) { return String(v); });
    // Writes the text and not the number, so an out-of-range value is written as "unknown error"
    // and its number is lost.
    et->hooks.marshalJSON = [](const void* v) {
      std::string text = String(*static_cast<const ErrorType*>(v));
      return encoding::JSONMarshal(text).bytes;
    };
    // Any string reads: unknown texts give the unknown kind; other JSON fails.
    et->hooks.unmarshalJSON = [](void* v, std::string_view json, std::string* error) {
      // Decodes into a local string first, so on failure the target keeps its old value and only
      // the error text is set.
      std::string text;
      if (kelvatrix::Error err = encoding::JSONUnmarshal(json, &text)) {
        *error = err->Text();
        return false;
      }
      ErrorType t = ErrorType::ErrorTypeUnknown;
      // Compares with String, so the texts are written in one place. A new kind has to be added to
      // this list as well as to the switch, or its text would read back as ErrorTypeUnknown.
      for (auto k : {ErrorType::ErrorTypeInvalid, ErrorType::ErrorTypeNotFound, ErrorType::ErrorTypeRequired,
                     ErrorType::ErrorTypeWrongType}) {
        if (String(k) == text) t = k;
      }
      *static_cast<ErrorType*>(v) = t;
      return true;
    };
    return et;
  }();
  return t;
}

// The qualified name is needed because the member String() hides the free function inside this
// class.
std::string Error::Text() const { return model::String(Type) + " - " + Message; }

const reflect::Type* Error::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<Error>("kelvatrix", "Error")
                                      .Field<&Error::Type>("Type", {.json = "error"})
                                      .Field<&Error::Message>("Message", {.json = "message"})
                                      .Build();
  return t;
}

// Registers the inherited fields under the same type name "Error" and the same keys as the plain
// record, so both have the same JSON shape.
const reflect::Type* RecordError::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<RecordError>("kelvatrix", "Error")
                                      .Field<&RecordError::Type>("Type", {.json = "error"})
                                      .Field<&RecordError::Message>("Message", {.json = "message"})
                                      .Build();
  return t;
}

// Reports the pointer form of the record type, not the record type itself.
const reflect::Type* RecordError::DynamicType() const { return ErrorPointerType(ReflectType()); }

// The return type is written in full because Error alone means the record of this namespace. The
// object is created const and shared, so holders of the error can't change it through this handle.
kelvatrix::Error NewRecordError(ErrorType type, std::string message) {
  return std::make_shared<const RecordError>(type, std::move(message));
}

}  // namespace kelvatrix::model
