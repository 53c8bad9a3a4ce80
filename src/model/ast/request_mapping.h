#pragma once
// The enumerations of a web request handler's mapping.

#include <string>

#include "reflect/type.h"

namespace kelvatrix::model::ast {

/// An HTTP request method of a request mapping.
enum class RequestMethod : long long {
  RequestMethodGet = 0,
  RequestMethodHead = 1,
  RequestMethodPost = 2,
  RequestMethodPut = 3,
  RequestMethodPatch = 4,
  RequestMethodDelete = 5,
  RequestMethodOptions = 6,
  RequestMethodTrace = 7,
};

/// The Go source form ("modelast.RequestMethodGet"); a value outside the enumeration
/// is a programming error ("unknown request method").
std::string StringGo(RequestMethod m, bool viaPointer);
const reflect::Type* ReflectType(reflect::Tag<RequestMethod>);

/// A media type: the name of a media-type constant ("TEXT_PLAIN_VALUE").
using MediaType = std::string;

}  // namespace kelvatrix::model::ast
