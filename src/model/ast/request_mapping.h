#pragma once
// The enumerations of a web request handler's mapping.

#include <array>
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

/// The eight request methods in the order of their values.
inline constexpr std::array<RequestMethod, 8> AllRequestMethods{
    RequestMethod::RequestMethodGet,   RequestMethod::RequestMethodHead,    RequestMethod::RequestMethodPost,
    RequestMethod::RequestMethodPut,   RequestMethod::RequestMethodPatch,   RequestMethod::RequestMethodDelete,
    RequestMethod::RequestMethodOptions, RequestMethod::RequestMethodTrace,
};

/// The Go source form ("modelast.RequestMethodGet"); a value outside the enumeration
/// is a programming error ("unknown request method").
std::string StringGo(RequestMethod m, bool viaPointer);
const reflect::Type* ReflectType(reflect::Tag<RequestMethod>);

/// A media type: the name of a media-type constant ("TEXT_PLAIN_VALUE").
using MediaType = std::string;

// The known media types: the constant and the name it holds.
#define KVX_MEDIA_TYPES(X) \
  X(MediaTypeAll, "ALL_VALUE") \
  X(MediaTypeApplicationAtomXML, "APPLICATION_ATOM_XML_VALUE") \
  X(MediaTypeApplicationCBOR, "APPLICATION_CBOR_VALUE") \
  X(MediaTypeApplicationXWWWFormURLEncoded, "APPLICATION_FORM_URLENCODED_VALUE") \
  X(MediaTypeApplicationGraphqlResponseJSON, "APPLICATION_GRAPHQL_RESPONSE_VALUE") \
  X(MediaTypeApplicationGraphqlJSON, "APPLICATION_GRAPHQL_VALUE") \
  X(MediaTypeApplicationJSONUTF8, "APPLICATION_JSON_UTF8_VALUE") \
  X(MediaTypeApplicationJSON, "APPLICATION_JSON_VALUE") \
  X(MediaTypeApplicationXNDJSON, "APPLICATION_NDJSON_VALUE") \
  X(MediaTypeApplicationOctetStream, "APPLICATION_OCTET_STREAM_VALUE") \
  X(MediaTypeApplicationPDF, "APPLICATION_PDF_VALUE") \
  X(MediaTypeApplicationProblemJSONUTF8, "APPLICATION_PROBLEM_JSON_UTF8_VALUE") \
  X(MediaTypeApplicationProblemJSON, "APPLICATION_PROBLEM_JSON_VALUE") \
  X(MediaTypeApplicationProblemXML, "APPLICATION_PROBLEM_XML_VALUE") \
  X(MediaTypeApplicationXProtobuf, "APPLICATION_PROTOBUF_VALUE") \
  X(MediaTypeApplicationRSSXML, "APPLICATION_RSS_XML_VALUE") \
  X(MediaTypeApplicationStreamJSON, "APPLICATION_STREAM_JSON_VALUE") \
  X(MediaTypeApplicationXHTMLXML, "APPLICATION_XHTML_XML_VALUE") \
  X(MediaTypeApplicationXML, "APPLICATION_XML_VALUE") \
  X(MediaTypeApplicationALPSJSON, "ALPS_JSON_VALUE") \
  X(MediaTypeApplicationVNDCollectionJSON, "COLLECTION_JSON_VALUE") \
  X(MediaTypeApplicationPRSHALFormsJSON, "HAL_FORMS_JSON_VALUE") \
  X(MediaTypeApplicationHALJSON, "HAL_JSON_VALUE") \
  X(MediaTypeApplicationHTTPProblemDetails, "HTTP_PROBLEM_DETAILS_JSON_VALUE") \
  X(MediaTypeImageGIF, "IMAGE_GIF_VALUE") \
  X(MediaTypeImageJPEG, "IMAGE_JPEG_VALUE") \
  X(MediaTypeImagePNG, "IMAGE_PNG_VALUE") \
  X(MediaTypeMultipartFormData, "MULTIPART_FORM_DATA_VALUE") \
  X(MediaTypeMultipartMixed, "MULTIPART_MIXED_VALUE") \
  X(MediaTypeMultipartRelated, "MULTIPART_RELATED_VALUE") \
  X(MediaTypeTextEventStream, "TEXT_EVENT_STREAM_VALUE") \
  X(MediaTypeTextHTML, "TEXT_HTML_VALUE") \
  X(MediaTypeTextMarkdown, "TEXT_MARKDOWN_VALUE") \
  X(MediaTypeTextPlain, "TEXT_PLAIN_VALUE") \
  X(MediaTypeTextXML, "TEXT_XML_VALUE") \
  X(MediaTypeApplicationVNDAmundsenUBERJSON, "UBER_JSON_VALUE") \
  X(MediaTypeApplicationVNDErrorJSON, "VND_ERROR_JSON_VALUE")

#define KVX_DECLARE_MEDIA_TYPE(name, value) extern const MediaType name;
KVX_MEDIA_TYPES(KVX_DECLARE_MEDIA_TYPE)
#undef KVX_DECLARE_MEDIA_TYPE

/// The Go source form: "modelast." and the constant's name for a known media type,
/// "modelast.MediaType(\"...\")" with the text quoted for any other.
std::string StringGo(const MediaType& m, bool viaPointer);

}  // namespace kelvatrix::model::ast
