#pragma once
// The SMT-LIB v2 encoding of syntax-tree expressions and types for a path's solver
// script, and the reading of the solver's model values back into literals. One
// recursive descent: every encoder encodes its operands through `smtLibv2Expression`.

#include <list>
#include <map>
#include <string>
#include <string_view>

#include "model/ast/nodes.h"
#include "model/errors/error.h"
#include "model/smtlib/term.h"
#include "parser/smtlibv2/item.h"

namespace kelvatrix::symbolicexecution {

class Path;

/// The commands that must stand in the script for a term to mean what it stands for
/// (assertions, and the declarations they need), each a complete text ending in a
/// line break. Kept as a list that compound encoders splice in constant time, so
/// that deep expressions stay linear; the text is joined once, by `Text`.
class SMTLibv2Constraints {
 public:
  /// Appends one command.
  void Add(std::string command);
  /// Appends the declaration of a fresh constant that the term uses: the script places
  /// the declarations before the command that holds the term, the other commands after.
  void Declare(std::string declaration);
  /// Appends the declarations and commands of `other` after these, leaving `other` empty.
  void Append(SMTLibv2Constraints&& other);
  bool Empty() const { return commands_.empty() && declarations_.empty(); }
  const std::list<std::string>& Commands() const { return commands_; }
  /// All commands joined in order.
  std::string Text() const;
  /// All declarations joined in order.
  std::string Declarations() const;

 private:
  std::list<std::string> declarations_;
  std::list<std::string> commands_;
};

/// The result of every expression encoder: the term, the additional constraints (those
/// of the operands, in operand order, before the encoder's own) and an error. With an
/// error the term is the empty list and there are no constraints.
struct SMTLibv2ExpressionResult {
  model::smtlib::Term term;
  SMTLibv2Constraints constraints;
  Error err;
};

/// A sort, or an error.
struct SMTLibv2SortResult {
  model::smtlib::Term sort;
  Error err;
};

/// A value read from the solver's model, or an error.
struct SMTLibv2ConstantResult {
  model::ast::Ref<model::ast::Expression> value;
  Error err;
};

/// The term of an expression node: the single entry of the expression encoding. An
/// unknown node, or none, is `ErrUnknownNodeType`; expressions nested deeper than the
/// syntax tree's walks go (`kMaxTraversalDepth`) give an error instead of
/// overflowing the stack.
SMTLibv2ExpressionResult smtLibv2Expression(Path& path, const model::ast::Ref<model::ast::Node>& node);

/// The term of a scalar literal (integer, character, boolean, float, string); never
/// any additional constraints.
SMTLibv2ExpressionResult smtLibv2Literal(const model::ast::Ref<model::ast::Literal>& literal);

/// The bit-vector constant of a value text of an integer or character type ("#x" and
/// size/4 upper-case digits; an unsized integer has 256 bits). A value that does not
/// fit, or a type of another kind, is a programming error (a crash).
model::smtlib::Term smtLibv2BitVectorLiteral(const model::ast::Ref<model::ast::TypePrimitive>& type,
                                             std::string_view value);

/// The term of a composite literal: an array as a store chain over a constant array,
/// a slice or map literal as its object (not a pointer), a struct as its constructor
/// applied to every field (fields a keyed literal leaves out get their zero value),
/// an enum constant as its enum value.
SMTLibv2ExpressionResult smtLibv2LiteralComposite(Path& path, const model::ast::Ref<model::ast::LiteralComposite>& literal);

/// ((as const (Array index value)) zero): every element the value type's zero value.
SMTLibv2ExpressionResult smtLibv2ArrayConstant(Path& path, const model::ast::Ref<model::ast::Type>& indexType,
                                               const model::ast::Ref<model::ast::Type>& valueType);

/// The two arrays of an empty map: every key maps to "@MapValueUndefined", every key
/// position holds the key type's zero value; the constraints are the keys'.
struct SMTLibv2MapConstantResult {
  model::smtlib::Term mapping;
  model::smtlib::Term keys;
  SMTLibv2Constraints constraints;
  Error err;
};
SMTLibv2MapConstantResult smtLibv2MapConstant(Path& path, const model::ast::Ref<model::ast::TypeMap>& mapType);

/// The commands that make the keys of a map variable pairwise distinct and bound its
/// length (32, or the number of values of a smaller key sort); empty when the
/// variable already has them in the script being written. `variable` is the map's
/// term, `object` the map object (usually (* variable)).
struct SMTLibv2DistinctKeysResult {
  std::string text;
  Error err;
};
SMTLibv2DistinctKeysResult smtLibv2DistinctKeysConstraint(Path& path, const model::ast::Ref<model::ast::TypeMap>& mapType,
                                                          const model::smtlib::Term& variable,
                                                          const model::smtlib::Term& object);

/// A collection operand's object: the term itself for a composite literal, which is
/// encoded as the object (also when its type names the collection type), with
/// `constant` set; else (* term).
struct SMTLibv2ObjectTerm {
  model::smtlib::Term term;
  bool constant = false;
};
SMTLibv2ObjectTerm smtLibv2DereferenceUnlessSliceConstant(const model::ast::Ref<model::ast::Node>& expression,
                                                          const model::smtlib::Term& term);
SMTLibv2ObjectTerm smtLibv2DereferenceUnlessMapConstant(const model::ast::Ref<model::ast::Node>& expression,
                                                        const model::smtlib::Term& term);

/// The sort of a type; registers the user-defined types it needs with the path.
SMTLibv2SortResult smtLibv2Type(Path& path, const model::ast::Ref<model::ast::Type>& type);

/// (Array index-sort element-sort).
SMTLibv2SortResult smtLibv2TypeArray(Path& path, const model::ast::Ref<model::ast::Type>& indexType,
                                     const model::ast::Ref<model::ast::Type>& elementType);

/// The negation of a term without double negation: u for (not u), else (not t).
model::smtlib::Term smtLibv2Not(const model::smtlib::Term& t);

/// Rewrites len(s) == 0 and len(s) != 0 of a string s in place into a comparison of s
/// with the empty string; anything else stays as it is.
Error optimizeExpressionBinary(model::ast::Scope& scope, model::ast::ExpressionBinary& expression);

/// Reads one value of the solver's model as an expression of the expected type. The
/// name is the variable's; `definitions` are the model's functions (for arrays given
/// by reference). The path's scope is left as it was found.
SMTLibv2ConstantResult parseSMTLibv2Constant(Path& path, std::string_view name,
                                             const model::ast::Ref<model::ast::Type>& type,
                                             const parser::Item& value,
                                             const std::map<std::string, parser::Item>& definitions);

}  // namespace kelvatrix::symbolicexecution
