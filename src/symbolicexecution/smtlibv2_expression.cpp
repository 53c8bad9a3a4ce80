// The single entry of the expression encoding: the dispatch by node type, names, nil
// and the depth bound; the additional constraints' list.

#include "symbolicexecution/smtlibv2_expression.h"

#include <unordered_map>

#include "encoding/stack_guard.h"
#include "model/ast/expression_type.h"
#include "model/ast/type_resolve.h"
#include "model/ast/traverse.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expr_encoders.h"
#include "symbolicexecution/smtlibv2_symbol.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;
namespace smt = model::smtlib;

void SMTLibv2Constraints::Add(std::string command) { commands_.push_back(std::move(command)); }

void SMTLibv2Constraints::Declare(std::string declaration) { declarations_.push_back(std::move(declaration)); }

void SMTLibv2Constraints::Append(SMTLibv2Constraints&& other) {
  declarations_.splice(declarations_.end(), other.declarations_);
  commands_.splice(commands_.end(), other.commands_);
}

namespace {

std::string joined(const std::list<std::string>& texts) {
  std::size_t size = 0;
  for (const std::string& c : texts) size += c.size();
  std::string out;
  out.reserve(size);
  for (const std::string& c : texts) out += c;
  return out;
}

}  // namespace

std::string SMTLibv2Constraints::Text() const { return joined(commands_); }

std::string SMTLibv2Constraints::Declarations() const { return joined(declarations_); }

namespace {

thread_local int tExpressionDepth = 0;

// The types of operators met during one top-level encoding. An operator's type is
// made from its operands' types, and the encoders ask for operand types at every
// level; without the record a deep expression would be walked again at each level.
// Entries hold their nodes, so no address is reused while the record lives.
using TypeRecord = std::unordered_map<const ast::Node*, std::pair<ast::Ref<ast::Node>, ast::TypeResult>>;
thread_local TypeRecord* tTypes = nullptr;

struct TypeRecordScope {
  TypeRecord record;
  bool owner = tTypes == nullptr;
  TypeRecordScope() {
    if (owner) tTypes = &record;
  }
  ~TypeRecordScope() {
    if (owner) tTypes = nullptr;
  }
  TypeRecordScope(const TypeRecordScope&) = delete;
  TypeRecordScope& operator=(const TypeRecordScope&) = delete;
};

// A stand-in operand of a known type, so that the tree's own typing rule of an
// operator runs without walking the operand again.
ast::Ref<ast::Expression> typed(const ast::Ref<ast::Type>& type) {
  return ast::MakeNode<VariableReference>("", type, "", 0);
}

bool isOperator(const ast::Ref<ast::Node>& node) {
  return node && (ast::IsA<ast::ExpressionBinary>(*node) || ast::IsA<ast::ExpressionUnary>(*node));
}

// Whether the operator has an operator among its operands: only then can the tree's
// own rule walk deeply.
bool hasOperatorOperand(const ast::Ref<ast::Node>& node) {
  if (auto b = ast::As<ast::ExpressionBinary>(node)) return isOperator(b->X) || isOperator(b->Y);
  return isOperator(ast::As<ast::ExpressionUnary>(node)->X);
}

ast::TypeResult operatorType(ast::Scope& scope, const ast::Ref<ast::Node>& node) {
  if (auto b = ast::As<ast::ExpressionBinary>(node)) {
    auto x = detail::ExpressionTypeOf(scope, b->X);
    auto y = detail::ExpressionTypeOf(scope, b->Y);
    if (x.second || y.second) return b->ExpressionType(scope);
    return ast::MakeNode<ast::ExpressionBinary>(b->Operator, typed(x.first), typed(y.first))->ExpressionType(scope);
  }
  auto u = ast::As<ast::ExpressionUnary>(node);
  auto x = detail::ExpressionTypeOf(scope, u->X);
  if (x.second) return u->ExpressionType(scope);
  return ast::MakeNode<ast::ExpressionUnary>(u->Operator, typed(x.first))->ExpressionType(scope);
}

struct DepthGuard {
  DepthGuard() noexcept { ++tExpressionDepth; }
  ~DepthGuard() { --tExpressionDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

SMTLibv2ExpressionResult symbol(const std::string& name) {
  auto s = SMTLibv2Symbol(name);
  if (s.Err) return detail::Failed(s.Err);
  return {std::move(s.Symbol), {}, nullptr};
}

SMTLibv2ExpressionResult dispatch(Path& path, ast::Node& node) {
  using K = ast::NodeKind;
  switch (node.KindOf()) {
    case K::Literal:
      return smtLibv2Literal(ast::As<ast::Literal>(node));
    case K::LiteralComposite:
      return smtLibv2LiteralComposite(path, ast::As<ast::LiteralComposite>(node));
    case K::Nil:
      return {SMTNilPointer, {}, nullptr};
    case K::Identifier:
      return symbol(static_cast<ast::Identifier&>(node).Name);
    case K::Variable:
      return symbol(static_cast<ast::Variable&>(node).Name);
    case K::ExpressionBinary:
      return detail::smtLibv2ExpressionBinary(path, static_cast<ast::ExpressionBinary&>(node));
    case K::ExpressionUnary:
      return detail::smtLibv2ExpressionUnary(path, static_cast<ast::ExpressionUnary&>(node));
    case K::ExpressionCast:
      return detail::smtLibv2ExpressionCast(path, static_cast<ast::ExpressionCast&>(node));
    case K::ExpressionConvert:
      return detail::smtLibv2ExpressionConvert(path, static_cast<ast::ExpressionConvert&>(node));
    case K::ExpressionInstanceOf:
      return detail::smtLibv2ExpressionInstanceOf(path, static_cast<ast::ExpressionInstanceOf&>(node));
    case K::ExpressionIsType:
      return detail::smtLibv2ExpressionIsType(path, static_cast<ast::ExpressionIsType&>(node));
    case K::ExpressionIndex:
      return detail::smtLibv2ExpressionIndex(path, static_cast<ast::ExpressionIndex&>(node));
    case K::ExpressionIndexOf:
      return detail::smtLibv2ExpressionIndexOf(path, static_cast<ast::ExpressionIndexOf&>(node));
    case K::ExpressionReplace:
      return detail::smtLibv2ExpressionReplace(path, static_cast<ast::ExpressionReplace&>(node));
    case K::ExpressionSelect:
      return detail::smtLibv2ExpressionSelect(path, static_cast<ast::ExpressionSelect&>(node));
    case K::ExpressionSlice:
      return detail::smtLibv2ExpressionSlice(path, static_cast<ast::ExpressionSlice&>(node));
    case K::Make:
      return detail::smtLibv2ExpressionMake(path, static_cast<ast::Make&>(node));
    case K::Append:
      return detail::smtLibv2ExpressionAppend(path, static_cast<ast::Append&>(node));
    case K::ArrayStore:
      return detail::smtLibv2ArrayStore(path, static_cast<ArrayStore&>(node));
    case K::VariableReference:
      // The script name of the referenced variable, not the source name.
      return symbol(static_cast<VariableReference&>(node).Reference);
    default:
      return detail::Failed(NewInternalError(ErrUnknownNodeType, ast::Ref<ast::Node>::FromNode(&node)));
  }
}

}  // namespace

SMTLibv2ExpressionResult smtLibv2Expression(Path& path, const ast::Ref<ast::Node>& node) {
  if (!node) return detail::Failed(NewInternalError(ErrUnknownNodeType, node));
  DepthGuard depth;
  TypeRecordScope types;
  if (tExpressionDepth > ast::kMaxTraversalDepth || encoding::detail::StackNearlyFull()) {
    return detail::Failed(ast::detail::TraversalTooDeep());
  }
  return dispatch(path, *node);
}

namespace detail {

ast::TypeResult ExpressionTypeOf(ast::Scope& scope, const ast::Ref<ast::Node>& node) {
  // Names and literals answer at once, and so do operators over them.
  if (!isOperator(node) || !hasOperatorOperand(node)) return ast::ExpressionTypeOf(scope, node);
  if (tTypes) {
    if (auto it = tTypes->find(node.raw()); it != tTypes->end()) return it->second.second;
  }
  auto type = operatorType(scope, node);
  if (tTypes) tTypes->emplace(node.raw(), std::make_pair(node, type));
  return type;
}

ast::TypeResult ResolveExpressionType(ast::Scope& scope, const ast::Ref<ast::Node>& node) {
  auto [type, err] = detail::ExpressionTypeOf(scope, node);
  if (err) return {nullptr, err};
  return ast::resolve(scope, type, ast::kAliasesAndVariadic);
}

}  // namespace detail

smt::Term smtLibv2Not(const smt::Term& t) {
  if (smt::IsNot(t) && t.Children().size() == 2) return t.Children()[1];
  return smt::Not(t);
}

}  // namespace kelvatrix::symbolicexecution
