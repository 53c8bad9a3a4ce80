#pragma once
// Spring request mappings read from the annotations of controllers and their
// handlers: the paths, request methods and media types of RequestMapping,
// GetMapping, PostMapping, PutMapping, DeleteMapping and PatchMapping, taken from the
// annotation's syntax alone, and a handler's mapping merged with its class's.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "language/java/ast/nodes.h"
#include "model/ast/nodes.h"
#include "model/ast/request_mapping.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::symbol {

namespace mast = ::kelvatrix::model::ast;
namespace jast = ::kelvatrix::language::java::ast;

/// The request mapping of an annotation; none and no error when the annotation is no
/// mapping. A mapping without paths has the empty path, one without methods all eight.
std::pair<mast::Ref<mast::AnnotationRequestHandler>, Error> handleAnnotationRequestHandler(
    const jast::Ref<jast::AnnotationExpr>& annotation);

/// The member's mapping with its class's taken in: every class path joined with every
/// own path, and the class's media types where the member has none; the member's own
/// methods stay. `annotation` itself is changed and returned.
mast::Ref<mast::AnnotationRequestHandler> mergeAnnotationRequestHandlers(
    const mast::Ref<mast::AnnotationRequestHandler>& annotation,
    const mast::Ref<mast::AnnotationRequestHandler>& parent);

std::pair<mast::Ref<mast::AnnotationRequestHandler>, Error> handleSpecificRequestMapping(
    const jast::Ref<jast::AnnotationExpr>& annotation, mast::RequestMethod method);
std::pair<mast::Ref<mast::AnnotationRequestHandler>, Error> handleGeneralRequestMapping(
    const jast::Ref<jast::AnnotationExpr>& annotation);
/// Fills the record from the annotation's "path", "value", "method", "consumes" and
/// "produces" pairs.
Error setRequestHandlerOptions(const jast::Ref<jast::NormalAnnotationExpr>& annotation,
                               const mast::Ref<mast::AnnotationRequestHandler>& handler);

/// The texts of string literals, arrays of them and their concatenations, with
/// "<NAME>" or "<Scope.NAME>" for constants; none when the expression is no such text.
std::optional<std::vector<std::string>> expressionToStrings(const jast::Ref<jast::Expression>& expression);
/// The request methods of RequestMethod.X, X or an array of them; none otherwise.
std::optional<std::vector<mast::RequestMethod>> expressionToRequestMethods(const jast::Ref<jast::Expression>& expression);
/// The media types of MediaType(s).X constants and media type texts, single or in an
/// array; what is not one of them is left out.
std::vector<mast::MediaType> expressionToMediaTypes(const jast::Ref<jast::Expression>& expression);

/// The tables the mappings are read with, filled once.
const std::map<std::string, mast::RequestMethod, std::less<>>& annotationNameToRequestMethod();
const std::map<std::string, mast::RequestMethod, std::less<>>& annotationFQNToRequestMethod();
/// Spring's media-type constant names (with and without "_VALUE") to the model's.
const std::map<std::string, mast::MediaType, std::less<>>& mediaTypeFieldToASTMediaType();
/// Media type texts to the model's media types.
const std::map<std::string, mast::MediaType, std::less<>>& mediaTypeStringToASTMediaType();

}  // namespace kelvatrix::language::java::symbol
