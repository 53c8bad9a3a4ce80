/*
 * Supplies the out-of-line members of the engine's own nodes: the shared crashes of the base
 * class, and the text form, walk, type and reflected type of the node classes. An operation with
 * no meaning for a node ends in one function, which raises an internal error that carries the
 * node's text. The reflected types are built on the first request and kept for the rest of the
 * run.
 */
#include "symbolicexecution/engine_nodes.h"

#include "model/ast/expression_type.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "reflect/record.h"
#include "strconv/quote.h"
#include "symbolicexecution/errors.h"

namespace kelvatrix::symbolicexecution {

namespace {
constexpr const char* kPackage = "symbolicexecution";
}

// The error is built from `node.String()`, so a text form must never use an unsupported operation
// itself, or the crash would call itself again. As the function is declared noreturn, the
// overrides below need no return value.
void PanicInternalASTNode(const ast::Node& node) {
  PanicWithError(NewCompoundError(ErrInternalASTNode, reflect::Any(node.String()), nullptr));
}

int64_t EngineNode::NodeOrder() const { PanicInternalASTNode(*this); }
int EngineNode::CompareFields(const ast::Node& other) const { PanicInternalASTNode(*this); }
Error EngineNode::Swap(ast::Scope*, bool, const ast::SwapCallback&) { PanicInternalASTNode(*this); }
Error EngineNode::Verify(ast::Scope&) { PanicInternalASTNode(*this); }
Error EngineNode::AddRedundantType(ast::Scope&, const ast::Ref<ast::Type>&) { PanicInternalASTNode(*this); }
Error EngineNode::RemoveRedundantType(ast::Scope&, const ast::Ref<ast::Type>&) { PanicInternalASTNode(*this); }
void EngineNode::MarshalJSON() const { PanicInternalASTNode(*this); }
void EngineNode::UnmarshalJSON(std::string_view) { PanicInternalASTNode(*this); }

std::string ArrayStore::String() const {
  return "ArrayStore(" + ast::NodeText(Array.raw()) + ", " + ast::NodeText(Index.raw()) + ", " +
         ast::NodeText(Value.raw()) + ")";
}
Error ArrayStore::Walk(ast::Scope*, bool, const ast::WalkVisitor&) { PanicInternalASTNode(*this); }
// Replacing an element leaves the type as it was, so the array alone decides it; index and value
// are not looked at.
ast::TypeResult ArrayStore::ExpressionType(ast::Scope& scope) { return ast::ExpressionTypeOf(scope, Array); }
const reflect::Type* ArrayStore::DynamicType() const {
  static const reflect::Type* t = ast::NodePointerType(reflect::RecordBuilder<ArrayStore>(kPackage, "ArrayStore")
                                                           .Field<&ArrayStore::Array>("Array")
                                                           .Field<&ArrayStore::Index>("Index")
                                                           .Field<&ArrayStore::Value>("Value")
                                                           .Build());
  return t;
}

// Only the error of the visitor's answer is passed on. There are no children to descend into, so
// the walk order makes no difference.
Error Callback::Walk(ast::Scope* scope, bool postOrder, const ast::WalkVisitor& f) {
  return f(scope, *this).err;
}
ast::TypeResult Callback::ExpressionType(ast::Scope&) { PanicInternalASTNode(*this); }
const reflect::Type* Callback::DynamicType() const {
  static const reflect::Type* t =
      ast::NodePointerType(reflect::RecordBuilder<Callback>(kPackage, "Callback").Build());
  return t;
}

// Quoting escapes line breaks, which keeps a comment of several lines on one line of text.
std::string SMTComment::String() const { return "SMTComment(" + strconv::Quote(Comment) + ")"; }
const reflect::Type* SMTComment::DynamicType() const {
  static const reflect::Type* t = ast::NodePointerType(
      reflect::RecordBuilder<SMTComment>(kPackage, "SMTComment").Field<&SMTComment::Comment>("Comment").Build());
  return t;
}

std::string VariableReference::String() const {
  // The scope level is left out: two references that differ only in it print the same.
  return "VariableReference(" + Name + ", " + ast::NodeText(Type.raw()) + ", " + Reference + ")";
}
Error VariableReference::Walk(ast::Scope*, bool, const ast::WalkVisitor&) { PanicInternalASTNode(*this); }
const reflect::Type* VariableReference::DynamicType() const {
  static const reflect::Type* t =
      ast::NodePointerType(reflect::RecordBuilder<VariableReference>(kPackage, "VariableReference")
                               .Field<&VariableReference::Name>("Name")
                               .Field<&VariableReference::Type>("Type")
                               .Field<&VariableReference::Reference>("Reference")
                               .Field<&VariableReference::ScopeLevelIndex>("ScopeLevelIndex")
                               .Build());
  return t;
}

}  // namespace kelvatrix::symbolicexecution
