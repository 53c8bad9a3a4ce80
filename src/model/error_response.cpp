/*
 * Supplies the texts and reflected types of the two API error replies. A group of errors builds
 * its text from the texts of its members, and its record type contains theirs through the Errors
 * field. Status codes travel in the JSON form but do not appear in the texts.
 */
#include "model/error_response.h"

#include "reflect/record.h"

namespace kelvatrix::model {

// Type "invalid" with message "bad name" gives "invalid error: bad name".
std::string ErrorResponse::Text() const { return Type + " error: " + Message; }

// Built once on the first call; the Type field is stored under the key "error", not "type".
const reflect::Type* ErrorResponse::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<ErrorResponse>("model", "ErrorResponse")
                                      .Field<&ErrorResponse::Type>("Type", {.json = "error"})
                                      .Field<&ErrorResponse::Message>("Message", {.json = "message"})
                                      .Field<&ErrorResponse::StatusCode>("StatusCode", {.json = "statusCode"})
                                      .Build();
  return t;
}

// As an error value the reply reports the pointer form of its record type.
const reflect::Type* ErrorResponse::DynamicType() const { return ErrorPointerType(ReflectType()); }

// The separator goes before each entry except the first, so one error gives its plain text and an
// empty list gives an empty string.
std::string ErrorsResponse::Text() const {
  std::string s;
  for (std::size_t i = 0; i < Errors.size(); ++i) {
    if (i > 0) s += ", ";
    s += Errors[i].Text();
  }
  return s;
}

// StatusCode here belongs to the reply as a whole and is independent of the codes inside Errors.
const reflect::Type* ErrorsResponse::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<ErrorsResponse>("model", "ErrorsResponse")
                                      .Field<&ErrorsResponse::Errors>("Errors", {.json = "errors"})
                                      .Field<&ErrorsResponse::StatusCode>("StatusCode", {.json = "statusCode"})
                                      .Build();
  return t;
}

const reflect::Type* ErrorsResponse::DynamicType() const { return ErrorPointerType(ReflectType()); }

}  // namespace kelvatrix::model
