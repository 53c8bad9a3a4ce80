/*
 * Turns Spring's request-mapping annotations in a Java syntax tree into AnnotationRequestHandler
 * records holding paths, request methods and media types. handleAnnotationRequestHandler picks the
 * mapping kind by annotation name, lets the shared helpers read the annotation's values, and then
 * fills in default paths and methods. mergeAnnotationRequestHandlers afterwards combines such a
 * record with its parent's, and relies on those defaults being in place. Paths and methods that
 * can't be read end in an error, while unreadable media types are dropped or left empty. The
 * lookup tables are built on first use and then only read.
 */
#include "language/java/symbol/request_mappings.h"

#include <array>

#include "language/java/ast/name_operations.h"
#include "language/java/symbol/transpiler.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;
using mast::RequestMethod;

namespace {

// How deeply parenthesized and concatenated texts are read inside each other; a
// chain of concatenations to the left is read in a loop, whatever its length.
constexpr int kMaxTextDepth = 1000;

// The media-type constants Spring's MediaType (spring-web) and MediaTypes
// (spring-hateoas) define.
constexpr std::array<std::string_view, 37> kMediaTypeConstants{
    "ALL_VALUE",
    "ALPS_JSON_VALUE",
    "APPLICATION_ATOM_XML_VALUE",
    "APPLICATION_CBOR_VALUE",
    "APPLICATION_FORM_URLENCODED_VALUE",
    "APPLICATION_GRAPHQL_RESPONSE_VALUE",
    "APPLICATION_GRAPHQL_VALUE",
    "APPLICATION_JSON_UTF8_VALUE",
    "APPLICATION_JSON_VALUE",
    "APPLICATION_NDJSON_VALUE",
    "APPLICATION_OCTET_STREAM_VALUE",
    "APPLICATION_PDF_VALUE",
    "APPLICATION_PROBLEM_JSON_UTF8_VALUE",
    "APPLICATION_PROBLEM_JSON_VALUE",
    "APPLICATION_PROBLEM_XML_VALUE",
    "APPLICATION_PROTOBUF_VALUE",
    "APPLICATION_RSS_XML_VALUE",
    "APPLICATION_STREAM_JSON_VALUE",
    "APPLICATION_XHTML_XML_VALUE",
    "APPLICATION_XML_VALUE",
    "COLLECTION_JSON_VALUE",
    "HAL_FORMS_JSON_VALUE",
    "HAL_JSON_VALUE",
    "HTTP_PROBLEM_DETAILS_JSON_VALUE",
    "IMAGE_GIF_VALUE",
    "IMAGE_JPEG_VALUE",
    "IMAGE_PNG_VALUE",
    "MULTIPART_FORM_DATA_VALUE",
    "MULTIPART_MIXED_VALUE",
    "MULTIPART_RELATED_VALUE",
    "TEXT_EVENT_STREAM_VALUE",
    "TEXT_HTML_VALUE",
    "TEXT_MARKDOWN_VALUE",
    "TEXT_PLAIN_VALUE",
    "TEXT_XML_VALUE",
    "UBER_JSON_VALUE",
    "VND_ERROR_JSON_VALUE",
};

// Keys match by exact case, so "get" is not found. The table is allocated once and never freed,
// which keeps it usable by code that runs during program exit; the transparent comparator allows
// lookups by string_view.
const std::map<std::string, RequestMethod, std::less<>>& requestMethodNames() {
  static const auto* table = new std::map<std::string, RequestMethod, std::less<>>{
      {"GET", RequestMethod::RequestMethodGet},         {"HEAD", RequestMethod::RequestMethodHead},
      {"POST", RequestMethod::RequestMethodPost},       {"PUT", RequestMethod::RequestMethodPut},
      {"PATCH", RequestMethod::RequestMethodPatch},     {"DELETE", RequestMethod::RequestMethodDelete},
      {"OPTIONS", RequestMethod::RequestMethodOptions}, {"TRACE", RequestMethod::RequestMethodTrace},
  };
  return *table;
}

// True only for an unqualified name: a scope written with its package is a field access and fails
// here, so callers that accept one must test for it themselves.
bool isPlainName(const jast::Ref<jast::Expression>& e, std::string_view name) {
  auto n = jast::As<jast::NameExpr>(e);
  return n && n->Name && n->Name->Identifier == name;
}

// A missing name becomes the empty string, which none of the lookup tables has as a key, so
// callers need no null check of their own.
std::string nameOf(const jast::Ref<jast::SimpleName>& name) { return name ? name->Identifier : ""; }

// Declared ahead because firstText and strings call each other: a side of a concatenation may
// itself be parenthesized or another concatenation.
std::optional<std::vector<std::string>> strings(const jast::Ref<jast::Expression>& e, int depth);

// The first text of a side of a concatenation, or nothing.
std::optional<std::string> firstText(const jast::Ref<jast::Expression>& e, int depth) {
  // The caller passes a depth already raised by one, so the limit in strings also covers this
  // detour.
  auto texts = strings(e, depth);
  if (!texts) return std::nullopt;
  // An empty list adds nothing to the concatenation, whereas an unreadable side above makes the
  // whole text unreadable.
  return texts->empty() ? std::string() : texts->front();
}

// Reads an expression as a list of texts without evaluating constants: a name becomes a
// placeholder in angle brackets. Nothing is returned for an unreadable expression, which differs
// from the empty list that an empty array initializer gives.
std::optional<std::vector<std::string>> strings(const jast::Ref<jast::Expression>& e, int depth) {
  // The depth limit bounds the recursion, so a deeply nested source ends in "unreadable" rather
  // than in an exhausted stack.
  if (!e || depth > kMaxTextDepth) return std::nullopt;
  if (auto literal = jast::As<jast::StringLiteralExpr>(e)) return std::vector<std::string>{literal->Value};
  if (auto array = jast::As<jast::ArrayInitializerExpr>(e)) {
    std::vector<std::string> out;
    // An initializer without values is read as an empty list, not as a failure.
    for (const auto& value : array->Values.value_or(std::vector<jast::Ref<jast::Expression>>{})) {
      auto literal = jast::As<jast::StringLiteralExpr>(value);
      // Elements must be plain string literals. One constant or concatenation among them makes the
      // whole array unreadable, so a caller never gets a shortened list of paths.
      if (!literal) return std::nullopt;
      out.push_back(literal->Value);
    }
    return out;
  }
  if (auto binary = jast::As<jast::BinaryExpr>(e)) {
    // a + b + c is ((a + b) + c): walk down the left operands, then append the right
    // ones from the innermost out.
    std::vector<jast::Ref<jast::Expression>> rights;
    // For "a" + X + "/b" the loop collects "/b" and then X, and stops with left at "a". Appending
    // in reverse order gives "a<X>/b".
    jast::Ref<jast::Expression> left = e;
    for (auto b = binary; b; b = jast::As<jast::BinaryExpr>(left)) {
      // Any operator other than plus along the left chain makes the text unreadable, even if the
      // outer ones are all plus.
      if (b->Operator != jast::BinaryExprOperatorPlus) return std::nullopt;
      rights.push_back(b->Right);
      left = b->Left;
    }
    // After the loop, left is no longer a binary expression, so this call adds one level however
    // long the chain was.
    auto text = firstText(left, depth + 1);
    if (!text) return std::nullopt;
    for (auto right = rights.rbegin(); right != rights.rend(); ++right) {
      auto more = firstText(*right, depth + 1);
      if (!more) return std::nullopt;
      *text += *more;
    }
    return std::vector<std::string>{*text};
  }
  // Parentheses keep the whole list of the inner expression, but count as a level of depth.
  if (auto enclosed = jast::As<jast::EnclosedExpr>(e)) return strings(enclosed->Inner, depth + 1);
  if (auto access = jast::As<jast::FieldAccessExpr>(e)) {
    auto scope = jast::As<jast::NameExpr>(access->Scope);
    // Only a constant with a one-part scope is readable: Paths.USERS becomes "<Paths.USERS>",
    // while a longer qualification such as a.Paths.USERS gives nothing.
    if (!scope) return std::nullopt;
    return std::vector<std::string>{"<" + nameOf(scope->Name) + "." + nameOf(access->Name) + ">"};
  }
  if (auto name = jast::As<jast::NameExpr>(e)) return std::vector<std::string>{"<" + nameOf(name->Name) + ">"};
  return std::nullopt;
}

// Accepts RequestMethod.GET as well as a bare GET, as a static import allows. A constant of any
// other scope gives nothing, even if its name is GET.
std::optional<RequestMethod> requestMethod(const jast::Ref<jast::Expression>& e) {
  std::string name;
  if (auto access = jast::As<jast::FieldAccessExpr>(e)) {
    if (!isPlainName(access->Scope, "RequestMethod")) return std::nullopt;
    name = nameOf(access->Name);
  } else if (auto plain = jast::As<jast::NameExpr>(e)) {
    name = nameOf(plain->Name);
  } else {
    return std::nullopt;
  }
  auto found = requestMethodNames().find(name);
  if (found == requestMethodNames().end()) return std::nullopt;
  return found->second;
}

// A media type constant or text; the empty media type for one the tables lack.
std::optional<mast::MediaType> mediaType(const jast::Ref<jast::Expression>& e) {
  if (auto access = jast::As<jast::FieldAccessExpr>(e)) {
    bool ofMediaTypes = isPlainName(access->Scope, "MediaType") || isPlainName(access->Scope, "MediaTypes");
    // With a package written out, as in org.springframework.http.MediaType.TEXT_XML, the scope is
    // itself a field access. Only its last part is compared, so the package isn't checked.
    if (auto qualified = jast::As<jast::FieldAccessExpr>(access->Scope)) {
      const std::string scope = nameOf(qualified->Name);
      ofMediaTypes = scope == "MediaType" || scope == "MediaTypes";
    }
    // A constant of another class gives no media type at all, and the list then omits it; an
    // unknown constant of the right classes still yields an entry, the empty one.
    if (!ofMediaTypes) return std::nullopt;
    auto found = mediaTypeFieldToASTMediaType().find(nameOf(access->Name));
    return found == mediaTypeFieldToASTMediaType().end() ? mast::MediaType() : found->second;
  }
  if (auto literal = jast::As<jast::StringLiteralExpr>(e)) {
    // The text must equal a key exactly, including case, spacing and parameters:
    // "application/json; charset=UTF-8", with a space, misses the key and gives the empty media
    // type.
    auto found = mediaTypeStringToASTMediaType().find(literal->Value);
    return found == mediaTypeStringToASTMediaType().end() ? mast::MediaType() : found->second;
  }
  return std::nullopt;
}

// All fields start absent, so that whatever the annotation doesn't set can later be filled by a
// default or from the parent.
Ref<mast::AnnotationRequestHandler> emptyHandler() {
  return MakeNode<mast::AnnotationRequestHandler>(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

}  // namespace

const std::map<std::string, RequestMethod, std::less<>>& annotationNameToRequestMethod() {
  static const auto* table = new std::map<std::string, RequestMethod, std::less<>>{
      {"GetMapping", RequestMethod::RequestMethodGet},       {"PostMapping", RequestMethod::RequestMethodPost},
      {"PutMapping", RequestMethod::RequestMethodPut},       {"DeleteMapping", RequestMethod::RequestMethodDelete},
      {"PatchMapping", RequestMethod::RequestMethodPatch},
  };
  return *table;
}

// Derived from the simple names, so a mapping added to annotationNameToRequestMethod is recognized
// here in its qualified form too.
const std::map<std::string, RequestMethod, std::less<>>& annotationFQNToRequestMethod() {
  static const auto* table = [] {
    auto* t = new std::map<std::string, RequestMethod, std::less<>>;
    for (const auto& [name, method] : annotationNameToRequestMethod()) {
      (*t)["org.springframework.web.bind.annotation." + name] = method;
    }
    return t;
  }();
  return *table;
}

const std::map<std::string, mast::MediaType, std::less<>>& mediaTypeFieldToASTMediaType() {
  static const auto* table = [] {
    auto* t = new std::map<std::string, mast::MediaType, std::less<>>;
    // Each constant is entered twice with the same value: APPLICATION_JSON_VALUE and
    // APPLICATION_JSON both lead to "APPLICATION_JSON_VALUE". The shorter key is cut by length
    // alone, so every entry of the array has to end in "_VALUE".
    for (std::string_view constant : kMediaTypeConstants) {
      (*t)[std::string(constant)] = std::string(constant);
      (*t)[std::string(constant.substr(0, constant.size() - std::string_view("_VALUE").size()))] = std::string(constant);
    }
    return t;
  }();
  return *table;
}

const std::map<std::string, mast::MediaType, std::less<>>& mediaTypeStringToASTMediaType() {
  static const auto* table = new std::map<std::string, mast::MediaType, std::less<>>{
      {"*/*", mast::MediaTypeAll},
      {"application/alps+json", mast::MediaTypeApplicationALPSJSON},
      {"application/atom+xml", mast::MediaTypeApplicationAtomXML},
      {"application/cbor", mast::MediaTypeApplicationCBOR},
      {"application/graphql-response+json", mast::MediaTypeApplicationGraphqlResponseJSON},
      {"application/graphql+json", mast::MediaTypeApplicationGraphqlJSON},
      {"application/hal+json", mast::MediaTypeApplicationHALJSON},
      {"application/json;charset=UTF-8", mast::MediaTypeApplicationJSONUTF8},
      {"application/json", mast::MediaTypeApplicationJSON},
      {"application/octet-stream", mast::MediaTypeApplicationOctetStream},
      {"application/pdf", mast::MediaTypeApplicationPDF},
      {"application/problem+json;charset=UTF-8", mast::MediaTypeApplicationProblemJSONUTF8},
      {"application/problem+json", mast::MediaTypeApplicationProblemJSON},
      {"application/problem+xml", mast::MediaTypeApplicationProblemXML},
      {"application/prs.hal-forms+json", mast::MediaTypeApplicationPRSHALFormsJSON},
      {"application/rss+xml", mast::MediaTypeApplicationRSSXML},
      {"application/stream+json", mast::MediaTypeApplicationStreamJSON},
      {"application/vnd.amundsen-uber+json", mast::MediaTypeApplicationVNDAmundsenUBERJSON},
      {"application/vnd.collection+json", mast::MediaTypeApplicationVNDCollectionJSON},
      {"application/vnd.error+json", mast::MediaTypeApplicationVNDErrorJSON},
      {"application/x-ndjson", mast::MediaTypeApplicationXNDJSON},
      {"application/x-protobuf", mast::MediaTypeApplicationXProtobuf},
      {"application/x-www-form-urlencoded", mast::MediaTypeApplicationXWWWFormURLEncoded},
      {"application/xhtml+xml", mast::MediaTypeApplicationXHTMLXML},
      {"application/xml", mast::MediaTypeApplicationXML},
      {"image/gif", mast::MediaTypeImageGIF},
      {"image/jpeg", mast::MediaTypeImageJPEG},
      {"image/png", mast::MediaTypeImagePNG},
      {"multipart/form-data", mast::MediaTypeMultipartFormData},
      {"multipart/mixed", mast::MediaTypeMultipartMixed},
      {"multipart/related", mast::MediaTypeMultipartRelated},
      {"text/event-stream", mast::MediaTypeTextEventStream},
      {"text/html", mast::MediaTypeTextHTML},
      {"text/markdown", mast::MediaTypeTextMarkdown},
      {"text/plain", mast::MediaTypeTextPlain},
      {"text/xml", mast::MediaTypeTextXML},
  };
  return *table;
}

std::optional<std::vector<std::string>> expressionToStrings(const jast::Ref<jast::Expression>& expression) {
  return strings(expression, 0);
}

// All or nothing: one unreadable element discards the list, since a partial one would misstate
// which methods are handled. An empty array gives an empty list, which
// handleAnnotationRequestHandler later widens to all methods.
std::optional<std::vector<RequestMethod>> expressionToRequestMethods(const jast::Ref<jast::Expression>& expression) {
  if (auto array = jast::As<jast::ArrayInitializerExpr>(expression)) {
    std::vector<RequestMethod> out;
    for (const auto& value : array->Values.value_or(std::vector<jast::Ref<jast::Expression>>{})) {
      auto method = requestMethod(value);
      if (!method) return std::nullopt;
      out.push_back(*method);
    }
    return out;
  }
  auto method = requestMethod(expression);
  if (!method) return std::nullopt;
  return std::vector<RequestMethod>{*method};
}

// Unlike the readers of paths and methods this one can't fail: an element that mediaType can't
// read is left out, so the result may be shorter than the source's list or empty.
std::vector<mast::MediaType> expressionToMediaTypes(const jast::Ref<jast::Expression>& expression) {
  std::vector<mast::MediaType> out;
  if (auto array = jast::As<jast::ArrayInitializerExpr>(expression)) {
    for (const auto& value : array->Values.value_or(std::vector<jast::Ref<jast::Expression>>{})) {
      if (auto media = mediaType(value)) out.push_back(*media);
    }
    return out;
  }
  if (auto media = mediaType(expression)) out.push_back(*media);
  return out;
}

// Pairs are applied in source order and each assignment replaces the field, so of "path" and
// "value" the later one wins. Other names are ignored without an error. On failure the handler may
// be partly filled; the callers here then discard it.
Error setRequestHandlerOptions(const jast::Ref<jast::NormalAnnotationExpr>& annotation,
                               const Ref<mast::AnnotationRequestHandler>& handler) {
  for (const auto& pair : annotation->Pairs.value_or(std::vector<jast::Ref<jast::MemberValuePair>>{})) {
    const std::string name = nameOf(pair->Name);
    auto unexpected = [&] { return NewInternalError(ErrUnexpectedValue, reflect::Any(describe(pair->Value.raw()))); };
    if (name == "path" || name == "value") {
      auto paths = expressionToStrings(pair->Value);
      if (!paths) return unexpected();
      handler->Paths = *paths;
    } else if (name == "method") {
      auto methods = expressionToRequestMethods(pair->Value);
      if (!methods) return unexpected();
      handler->Methods = *methods;
    } else if (name == "consumes") {
      handler->Consumes = expressionToMediaTypes(pair->Value);
    } else if (name == "produces") {
      handler->Produces = expressionToMediaTypes(pair->Value);
    }
  }
  return nullptr;
}

namespace {

// The paths of a single value, or the pairs of a normal annotation, into the record.
Error fillRequestMapping(const jast::Ref<jast::AnnotationExpr>& annotation,
                         const Ref<mast::AnnotationRequestHandler>& handler) {
  // A marker annotation has no arguments, so the handler stays as the caller prepared it.
  if (jast::As<jast::MarkerAnnotationExpr>(annotation)) return nullptr;
  if (auto single = jast::As<jast::SingleMemberAnnotationExpr>(annotation)) {
    auto paths = expressionToStrings(single->MemberValue);
    if (!paths) return NewInternalError(ErrNotAString, reflect::Any(describe(single->MemberValue.raw())));
    handler->Paths = *paths;
    return nullptr;
  }
  if (auto normal = jast::As<jast::NormalAnnotationExpr>(annotation)) return setRequestHandlerOptions(normal, handler);
  return NewInternalError(ErrUnsupportedNode, reflect::Any(describe(annotation.raw())));
}

}  // namespace

std::pair<Ref<mast::AnnotationRequestHandler>, Error> handleSpecificRequestMapping(
    const jast::Ref<jast::AnnotationExpr>& annotation, RequestMethod method) {
  auto handler = emptyHandler();
  // Set before the arguments are read, so that a marker or single-value annotation, which never
  // touches the methods, keeps this one.
  handler->Methods = std::vector<RequestMethod>{method};
  if (Error err = fillRequestMapping(annotation, handler)) return {nullptr, err};
  return {handler, nullptr};
}

std::pair<Ref<mast::AnnotationRequestHandler>, Error> handleGeneralRequestMapping(
    const jast::Ref<jast::AnnotationExpr>& annotation) {
  auto handler = emptyHandler();
  if (Error err = fillRequestMapping(annotation, handler)) return {nullptr, err};
  return {handler, nullptr};
}

std::pair<Ref<mast::AnnotationRequestHandler>, Error> handleAnnotationRequestHandler(
    const jast::Ref<jast::AnnotationExpr>& annotation) {
  // A null pair means "not a request mapping", as does the last branch below; callers must check
  // the handler as well as the error.
  if (!annotation) return {};
  jast::Ref<jast::Name> written = jast::GetName(*annotation);
  const std::string name = written ? jast::FullyQualifiedName(*written) : "";
  std::pair<Ref<mast::AnnotationRequestHandler>, Error> handled;
  if (auto found = annotationNameToRequestMethod().find(name); found != annotationNameToRequestMethod().end()) {
    handled = handleSpecificRequestMapping(annotation, found->second);
  } else if (auto qualified = annotationFQNToRequestMethod().find(name); qualified != annotationFQNToRequestMethod().end()) {
    handled = handleSpecificRequestMapping(annotation, qualified->second);
  } else if (name == "RequestMapping" || name == "org.springframework.web.bind.annotation.RequestMapping") {
    handled = handleGeneralRequestMapping(annotation);
  } else {
    return {};
  }
  if (handled.second) return {nullptr, handled.second};
  auto& handler = handled.first;
  // The empty path stands for "no path of its own". There must be at least one entry, because
  // merging pairs each parent path with each own path and an empty list on either side would leave
  // none.
  if (!handler->Paths || handler->Paths->empty()) handler->Paths = std::vector<std::string>{""};
  if (!handler->Methods || handler->Methods->empty()) {
    handler->Methods = std::vector<RequestMethod>(mast::AllRequestMethods.begin(), mast::AllRequestMethods.end());
  }
  return handled;
}

// Changes the given annotation in place and returns that same object, so merging it twice with one
// parent would prefix the paths twice. The parent is only read.
Ref<mast::AnnotationRequestHandler> mergeAnnotationRequestHandlers(const Ref<mast::AnnotationRequestHandler>& annotation,
                                                                  const Ref<mast::AnnotationRequestHandler>& parent) {
  if (!parent) return annotation;
  std::vector<std::string> paths;
  const auto own = annotation->Paths.value_or(std::vector<std::string>{});
  // Parent paths form the outer loop: "/a" and "/b" with "x" and "y" give "/a/x", "/a/y", "/b/x",
  // "/b/y", in that order.
  for (const auto& p : parent->Paths.value_or(std::vector<std::string>{})) {
    for (const auto& c : own) {
      if (p.empty()) {
        paths.push_back(c);
      } else if (c.empty()) {
        paths.push_back(p);
      } else {
        // Drops at most one slash on each side and puts one between, so "/api/" with "/users" and
        // "/api" with "users" both give "/api/users".
        std::string_view head = p, tail = c;
        if (head.ends_with('/')) head.remove_suffix(1);
        if (tail.starts_with('/')) tail.remove_prefix(1);
        paths.push_back(std::string(head) + "/" + std::string(tail));
      }
    }
  }
  annotation->Paths = std::move(paths);
  // The parent's media types serve only as a fallback: a non-empty list of the annotation itself
  // replaces them entirely, and the two are never joined.
  if (!annotation->Produces || annotation->Produces->empty()) annotation->Produces = parent->Produces;
  if (!annotation->Consumes || annotation->Consumes->empty()) annotation->Consumes = parent->Consumes;
  return annotation;
}

}  // namespace kelvatrix::language::java::symbol
