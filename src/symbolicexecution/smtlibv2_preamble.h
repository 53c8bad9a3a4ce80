#pragma once
// The preamble of every solver script of a path: the memory model's datatypes
// (`Pointer`, `Any` with one constructor per registered type, enum datatypes), the
// nil pointer and, where the path needs them, the map-value datatype, the key search
// of maps, the string replacement functions, the array validity functions, the
// constants of the mocked arguments and the type-constraint functions.

#include <string>
#include <vector>

#include "model/ast/nodes.h"
#include "model/errors/error.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {

class Path;

/// Appends the map-value datatype when one of the path's registered types is a map.
void smtLibv2KelvatrixStdlib(Path& path, std::string& out);

/// Appends the key search "exists-key-in-map-rec" of the map types in the path's
/// `requiresExistsKey`, then always an empty line. The function is overloaded by key
/// sort: map types of one key sort share one definition that chooses the map's
/// accessors by its constructor.
Error smtLibv2KelvatrixStdlibTypeMap(Path& path, std::string& out);

/// The definition of the key search over maps of the given types, which must share
/// one key sort (a single type gives the plain search of that type), or an error.
SMTLibv2TextResult smtLibv2MapExistsKeyFunction(Path& path,
                                                const std::vector<model::ast::Ref<model::ast::TypeMap>>& mapTypes);

/// Appends the two string replacement functions when the path encoded a replacement.
void smtLibv2KelvatrixStdlibExpressionReplace(Path& path, std::string& out);

/// The script: the preamble in front of `formula`, with models produced or not.
SMTLibv2TextResult smtLibv2Finish(Path& path, const std::string& formula, bool produceModels);

}  // namespace kelvatrix::symbolicexecution
