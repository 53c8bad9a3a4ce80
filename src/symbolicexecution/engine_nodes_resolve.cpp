// A copy of an expression with its type references resolved, kind by kind.

#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "symbolicexecution/engine_nodes.h"

namespace kelvatrix::symbolicexecution {

namespace {

using Expr = ast::Ref<ast::Expression>;

// Copies several operands in a row and remembers the first error. After a failure further copies
// do nothing, so callers can ignore the returned bools and look at the outcome once, through
// `result`.
class Copier {
 public:
  explicit Copier(ast::Scope& scope) : scope(scope) {}

  // Copies `e` into `out`; false (with `err` set) on the first error.
  bool copy(const Expr& e, Expr& out) {
    if (err) return false;
    // The recursion goes through the public function, so each nested expression gets a copier of
    // its own, and its error comes back in `r.err`.
    auto r = CopyWithResolvedTypeReferences(scope, e);
    if (r.err) {
      err = r.err;
      return false;
    }
    // A null operand copies to null without an error, so an optional operand that is absent stays
    // absent.
    out = r.expression;
    return true;
  }

  // On an error the partly filled node is dropped: the caller gets either a complete copy or an
  // error with a null expression, never both.
  ResolvedExpression result(Expr e) { return err ? ResolvedExpression{nullptr, err} : ResolvedExpression{std::move(e), nullptr}; }

  ast::Scope& scope;
  Error err;
};

// Makes a new `T` and copies just the listed operand fields, in the order of the list, which also
// decides whose error is reported. Whatever else the node holds, such as an operator or a type,
// keeps its default until the caller sets it.
template <class T>
ResolvedExpression copyOperands(Copier& c, const ast::Ref<T>& from, std::initializer_list<Expr T::*> fields) {
  auto n = ast::MakeNode<T>();
  for (auto f : fields) c.copy((*from).*f, (*n).*f);
  return c.result(n);
}

// Copies function and arguments while the call's scope is entered. Each way out after a successful
// `ScopeVisit` has to pass through exactly one `ScopeExit`, or the caller would go on at the wrong
// scope level.
ResolvedExpression copyCall(ast::Scope& scope, const ast::Ref<ast::Call>& call) {
  if (Error e = call->ScopeVisit(scope)) return {nullptr, e};
  Copier c(scope);
  auto n = ast::MakeNode<ast::Call>();
  // Type arguments are taken over as they are; they do not go through the resolution.
  n->TypeArguments = call->TypeArguments;
  try {
    c.copy(call->Function, n->Function);
    // A call without an argument list keeps none, which stays distinct from an empty list.
    if (call->Arguments) {
      // The list gets its full size first, so that each argument is copied into its own slot. If
      // the second of three arguments fails, the first slot is filled, the other two stay null,
      // and `result` discards the whole call.
      n->Arguments = std::vector<Expr>(call->Arguments->size());
      for (std::size_t i = 0; i < call->Arguments->size(); ++i) c.copy((*call->Arguments)[i], (*n->Arguments)[i]);
    }
  } catch (...) {
    // Ordinary errors are stored in the copier and do not get here; this path restores the scope
    // only when a copy throws.
    call->ScopeExit(scope);
    throw;
  }
  // Reached after failed copies too, since `copy` reports by value; the error is turned into the
  // answer only once the scope is left.
  call->ScopeExit(scope);
  return c.result(n);
}

}  // namespace

ResolvedExpression CopyWithResolvedTypeReferences(ast::Scope& scope, const ast::Ref<ast::Expression>& expression) {
  // Null in gives null out with no error, so callers must test `err` rather than the expression to
  // detect a failure.
  if (!expression) return {nullptr, nullptr};
  // Used only for the types of composite literals and variables. The other kinds that carry a type
  // hand it over unchanged.
  auto resolved = [&](const ast::Ref<ast::Type>& t) { return ast::resolveNested(scope, t, ast::kAliasesAndVariadic); };
  Copier c(scope);
  switch (expression->KindOf()) {
    case ast::NodeKind::LiteralComposite: {
      auto from = ast::As<ast::LiteralComposite>(expression);
      auto [t, err] = resolved(from->Type);
      if (err) return {nullptr, err};
      auto n = ast::MakeNode<ast::LiteralComposite>();
      n->Type = t;
      // The values are the same nodes as in the input, so type references inside them remain
      // unresolved.
      n->Values = from->Values;
      return {n, nullptr};
    }
    case ast::NodeKind::Variable: {
      auto from = ast::As<ast::Variable>(expression);
      auto [t, err] = resolved(from->Type);
      if (err) return {nullptr, err};
      auto n = ast::MakeNode<ast::Variable>();
      n->Name = from->Name;
      n->Type = t;
      return {n, nullptr};
    }
    case ast::NodeKind::Unsupported:
    case ast::NodeKind::Function:
    case ast::NodeKind::Identifier:
    case ast::NodeKind::Literal:
    case ast::NodeKind::New:
    case ast::NodeKind::Nil:
    case ast::NodeKind::VariableReference:
    case ast::NodeKind::Append:
    case ast::NodeKind::ArrayStore:
      // These kinds come back as the very same node, not a copy. A later change to such a part of
      // the result would change the input as well.
      return {expression, nullptr};
    case ast::NodeKind::Call: return copyCall(scope, ast::As<ast::Call>(expression));
    case ast::NodeKind::ExpressionBinary: {
      auto from = ast::As<ast::ExpressionBinary>(expression);
      auto r = copyOperands<ast::ExpressionBinary>(c, from, {&ast::ExpressionBinary::X, &ast::ExpressionBinary::Y});
      // The expression is null when an operand failed, hence the test before the operator is set.
      // The cases below guard their remaining field in the same way.
      if (r.expression) ast::As<ast::ExpressionBinary>(r.expression)->Operator = from->Operator;
      return r;
    }
    case ast::NodeKind::ExpressionUnary: {
      auto from = ast::As<ast::ExpressionUnary>(expression);
      auto r = copyOperands<ast::ExpressionUnary>(c, from, {&ast::ExpressionUnary::X});
      if (r.expression) ast::As<ast::ExpressionUnary>(r.expression)->Operator = from->Operator;
      return r;
    }
    case ast::NodeKind::ExpressionCast: {
      auto from = ast::As<ast::ExpressionCast>(expression);
      auto r = copyOperands<ast::ExpressionCast>(c, from, {&ast::ExpressionCast::X});
      // The target type is assigned without being resolved; only the operand can contain resolved
      // types.
      if (r.expression) ast::As<ast::ExpressionCast>(r.expression)->Type = from->Type;
      return r;
    }
    case ast::NodeKind::ExpressionConvert: {
      auto from = ast::As<ast::ExpressionConvert>(expression);
      auto r = copyOperands<ast::ExpressionConvert>(c, from, {&ast::ExpressionConvert::X});
      if (r.expression) ast::As<ast::ExpressionConvert>(r.expression)->Type = from->Type;
      return r;
    }
    case ast::NodeKind::ExpressionInstanceOf: {
      auto from = ast::As<ast::ExpressionInstanceOf>(expression);
      auto r = copyOperands<ast::ExpressionInstanceOf>(c, from, {&ast::ExpressionInstanceOf::X});
      if (r.expression) ast::As<ast::ExpressionInstanceOf>(r.expression)->Type = from->Type;
      return r;
    }
    case ast::NodeKind::ExpressionConditional:
      return copyOperands<ast::ExpressionConditional>(
          c, ast::As<ast::ExpressionConditional>(expression),
          {&ast::ExpressionConditional::Condition, &ast::ExpressionConditional::Then, &ast::ExpressionConditional::Else});
    case ast::NodeKind::ExpressionIndex:
      return copyOperands<ast::ExpressionIndex>(c, ast::As<ast::ExpressionIndex>(expression),
                                                {&ast::ExpressionIndex::Element, &ast::ExpressionIndex::Index});
    case ast::NodeKind::ExpressionIndexOf:
      return copyOperands<ast::ExpressionIndexOf>(
          c, ast::As<ast::ExpressionIndexOf>(expression),
          {&ast::ExpressionIndexOf::Element, &ast::ExpressionIndexOf::Search, &ast::ExpressionIndexOf::Offset});
    case ast::NodeKind::ExpressionKeyValue: {
      auto from = ast::As<ast::ExpressionKeyValue>(expression);
      auto r = copyOperands<ast::ExpressionKeyValue>(c, from, {&ast::ExpressionKeyValue::Value});
      // Only the value goes through the copier; the key is taken over from the input.
      if (r.expression) ast::As<ast::ExpressionKeyValue>(r.expression)->Key = from->Key;
      return r;
    }
    case ast::NodeKind::ExpressionReplace:
      return copyOperands<ast::ExpressionReplace>(
          c, ast::As<ast::ExpressionReplace>(expression),
          {&ast::ExpressionReplace::Element, &ast::ExpressionReplace::Old, &ast::ExpressionReplace::New,
           &ast::ExpressionReplace::Count});
    case ast::NodeKind::ExpressionSelect: {
      auto from = ast::As<ast::ExpressionSelect>(expression);
      auto r = copyOperands<ast::ExpressionSelect>(c, from, {&ast::ExpressionSelect::Element});
      // The selector, too, is carried over without being copied by the copier.
      if (r.expression) ast::As<ast::ExpressionSelect>(r.expression)->Selector = from->Selector;
      return r;
    }
    case ast::NodeKind::ExpressionSlice:
      return copyOperands<ast::ExpressionSlice>(
          c, ast::As<ast::ExpressionSlice>(expression),
          {&ast::ExpressionSlice::Element, &ast::ExpressionSlice::Begin, &ast::ExpressionSlice::End});
    case ast::NodeKind::Make: {
      auto from = ast::As<ast::Make>(expression);
      auto r = copyOperands<ast::Make>(c, from, {&ast::Make::Length});
      if (r.expression) ast::As<ast::Make>(r.expression)->Type = from->Type;
      return r;
    }
    // A mock has its own error, which sets it apart from the kinds below that have no case at all.
    case ast::NodeKind::Mock:
      return {nullptr, NewInternalError(ErrUnsupportedASTNode, reflect::Any(ast::Ref<ast::Node>(expression)))};
    // Engine callbacks end up here as well, although they belong to the expression family. A newly
    // added expression kind fails here until it gets a case.
    default:
      return {nullptr, NewInternalError(ErrUnsupportedType, reflect::Any(ast::Ref<ast::Node>(expression)))};
  }
}

}  // namespace kelvatrix::symbolicexecution
