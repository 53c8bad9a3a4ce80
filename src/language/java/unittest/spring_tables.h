#pragma once
// The tables of the Spring Boot test writers: stereotypes, Spring Data repositories,
// the annotations and types of controller parameters and results, JSON media types and
// sample values of simple request values. Built on first use and only read afterwards.
// Each path set also holds the simple names; a listed path that names no JDK 17 class
// stays, with the class's real path beside it.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "language/java/unittest/tables.h"

namespace re2 {
class RE2;
}

namespace kelvatrix::language::java::unittest {

const NameSet& springBootComponentAnnotationFQNs();
const NameSet& springBootControllerAnnotationFQNs();
const NameSet& springBootRepositoryAnnotationTypeFQNs();
const NameSet& springBootServiceAnnotationFQNs();
/// The repository base types that make an interface a Spring Data repository.
const NameSet& springBootDataRepositoryFQNs();

const NameSet& springBootRequestBodyAnnotationFQNs();
const NameSet& springBootResponseBodyAnnotationFQNs();
const NameSet& springBootRequestHeaderAnnotationFQNs();
const NameSet& springBootModelAttributeAnnotationFQNs();
const NameSet& springBootRequestParamAnnotationFQNs();
const NameSet& springBootPathVariableAnnotationFQNs();
/// Parameter annotations after which a request gets nothing of the parameter.
const NameSet& springBootMethodArgumentAnnotationsFQNs();
/// The validation annotations, as written (no simple-name forms but "Valid").
const NameSet& springBootValidAnnotationFQNs();

/// Parameter types that add nothing to a request.
const NameSet& springBootMethodArgumentsFQNs();
const NameSet& springBootJSONCollectionFQNs();
const NameSet& springBootJSONMapCollectionFQNs();
const NameSet& springBootJSONReturnWrapperFQNs();
/// Media type constant names of JSON answers, as they stand.
const NameSet& springBootJSONMediaTypes();
/// A sample value per simple request value type, under its path and its simple name
/// ("Date" takes java/util/Date's).
const std::map<std::string, std::string, std::less<>>& springBootSimpleValueFQNsAndDefaultValues();

/// The listed paths that name no JDK 17 class, each with the class's real path.
const std::map<std::string, std::string, std::less<>>& misspelledJDKPaths();

/// The path lists of the sets above by table name, as listed (for the tables' checks).
const std::map<std::string, std::vector<std::string>>& springBootTypeLists();

/// A URI template variable of a mapping path: the name (group 1) and an optional
/// ":pattern" (group 2).
const re2::RE2& regexURIRe();

}  // namespace kelvatrix::language::java::unittest
