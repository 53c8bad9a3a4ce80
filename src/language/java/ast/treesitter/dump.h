#pragma once
// Test-only text forms of the typed Java tree, those of every typed grammar tree
// (language/treesitter/dump.h): the S-expression that tree-sitter writes for its trees,
// to compare the two, and the record shape, to state what a record holds in one line.

#include <string>
#include <vector>

#include "language/java/ast/treesitter/file.h"
#include "language/java/ast/treesitter/typed_tree_gen.h"
#include "language/treesitter/dump.h"

namespace kelvatrix::language::java::ast::treesitter {

using kelvatrix::language::treesitter::DumpField;
using kelvatrix::language::treesitter::Pointers;

// Generated (dump_gen.cpp):
/// The fields of a record in record order, the token list last; none for a leaf or a
/// `Token`.
void AppendFields(const Node& n, std::vector<DumpField>& out);
/// The `Value` of a leaf record, else null.
const std::string* LeafValue(const Node& n);
void AppendSExpression(const Node& n, std::string& out);
/// The file as the S-expression of its program node, comments left out.
std::string SExpression(const File& f);
/// The record shape: `'x'` for a token, `Identifier"x"` for a leaf, else
/// `Record{Field: shape, List: [shape shape], Token: ['a' 'b']}`.
std::string Shape(const Node* n);

}  // namespace kelvatrix::language::java::ast::treesitter
