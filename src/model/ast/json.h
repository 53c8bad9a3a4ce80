#pragma once
// The JSON form of syntax-tree nodes: one object per node with "nodeType", "nodeKind"
// for the family types, "range" and one key per field, keys in byte order, Go's
// escaping. The writers and readers of each node type and the node and list decoders
// are generated (json_gen.cpp, declared in json_decoders_gen.h); the special readings
// of `Nil` and `Literal` and the map decoder are in json.cpp.

#include <string>
#include <string_view>

#include "encoding/json.h"
#include "model/ast/decoded.h"
#include "model/ast/json_decoders_gen.h"
#include "model/ast/location/file_set.h"
#include "model/ast/nodes.h"

namespace kelvatrix::model::ast {

/// Nesting depth of nodes beyond which reading and writing give an error instead of
/// exhausting the stack (JSON comes from editors, files and users' tests).
inline constexpr int kMaxJSONNodeDepth = 2000;

/// The JSON text of a node; null for an absent node.
encoding::EncodeResult MarshalNodeJSON(const Node* n);

/// Reads any node; its type is chosen by "nodeType" and "nodeKind". JSON null gives
/// no node and no error.
Decoded<Ref<Node>> UnmarshalJSON(std::string_view data);

/// A map from text to expressions; an empty text or null gives a null map.
Decoded<Map<Ref<Expression>>> UnmarshalJSONStringToExpressionMap(std::string_view raw);

/// Enumeration and value decoders. Unknown operator and kind texts, the empty one
/// included, are returned errors (`ErrUnknownOperator`, `ErrUnknownKind`).
Decoded<ExpressionBinaryOperatorKind> UnmarshalJSONExpressionBinaryOperatorKind(std::string_view raw);
Decoded<ExpressionUnaryOperatorKind> UnmarshalJSONExpressionUnaryOperatorKind(std::string_view raw);
Decoded<StatementBranchKind> UnmarshalJSONStatementBranchKind(std::string_view raw);
Decoded<TypePrimitiveKind> UnmarshalJSONTypePrimitiveKind(std::string_view raw);
Decoded<ImportPath> UnmarshalJSONImportPath(std::string_view raw);
Decoded<MediaType> UnmarshalJSONMediaType(std::string_view raw);
Decoded<List<MediaType>> UnmarshalJSONMediaTypeSlice(std::string_view raw);
Decoded<RequestMethod> UnmarshalJSONRequestMethod(std::string_view raw);
Decoded<List<RequestMethod>> UnmarshalJSONRequestMethodSlice(std::string_view raw);
Decoded<Modifier> UnmarshalJSONModifier(std::string_view raw);
Decoded<location::FileSet> UnmarshalJSONFileSet(std::string_view raw);

/// Reads a node for a place of a family or of `Node` ("Expression", "TypeNamed", ...):
/// the reading of records that hold nodes behind interfaces.
Decoded<Ref<Node>> UnmarshalJSONOfFamily(std::string_view family, std::string_view raw);

/// Registers every node type with the binary record encoding, so that nodes in
/// interface-typed places can be written and read. Idempotent; the program's entry
/// calls it before any tree is stored or loaded.
void RegisterNodeTypes();

}  // namespace kelvatrix::model::ast
