// Operator expressions, parentheses, argument lists and array initializers.

#include "language/java/ast/treesitter/errors.h"
#include "language/java/ast/treesitter/transpiler.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast::treesitter {

namespace {

// Operator expressions, parentheses, argument lists and array initializers are converted by
// recursion: a handler creates the target node with the source range and sends its operands back
// through HandleExpression or a narrower handler. Grouping and precedence are taken from the shape
// of the parsed tree and not worked out again. A null node gives null, except for an argument
// list, which comes back empty.
template <class T>
JRef<T> WithRange(const Node& n) {
  auto out = jast::MakeNode<T>();
  out->Range = RangeOf(n);
  return out;
}

}  // namespace

JRef<jast::EnclosedExpr> Transpiler::HandleParenthesizedExpression(ParenthesizedExpression* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::EnclosedExpr>(*n);
  out->Inner = HandleExpression(n->Expression.get());
  return out;
}

// The parentheses around a condition become an EnclosedExpr as well, the same node that (a) gives
// inside an expression.
JRef<jast::EnclosedExpr> Transpiler::HandleCondition(Condition* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::EnclosedExpr>(*n);
  out->Inner = HandleExpression(n->Expression.get());
  return out;
}

// A call without arguments gets an empty list, not an absent one. An argument that converts to
// null keeps its slot, so positions still match the call.
JList<jast::Expression> Transpiler::HandleArgumentList(ArgumentList* n) {
  JList<jast::Expression> out;
  out.emplace();
  if (n == nullptr) return out;
  for (NodeRef& e : n->Expressions) out->push_back(HandleExpression(e.get()));
  return out;
}

// Nested braces recurse: {{1}, x} gives two values, the first an initializer of its own. An
// unknown element is reported and leaves null, which keeps the index of those after it.
JRef<jast::ArrayInitializerExpr> Transpiler::HandleArrayInitializer(ArrayInitializer* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::ArrayInitializerExpr>(*n);
  out->Values.emplace();
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* nested = As<ArrayInitializer>(c)) {
      out->Values->push_back(HandleArrayInitializer(nested));
    } else if (c != nullptr && IsExpression(*c)) {
      out->Values->push_back(HandleExpression(c));
    } else {
      UnknownNode(c);
      out->Values->push_back(nullptr);
    }
  }
  return out;
}

JRef<jast::ArrayAccessExpr> Transpiler::HandleArrayAccess(ArrayAccess* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::ArrayAccessExpr>(*n);
  out->Name = HandlePrimaryExpression(n->Array.get());
  out->Index = HandleExpression(n->Index.get());
  return out;
}

JRef<jast::AssignExpr> Transpiler::HandleAssignmentExpression(AssignmentExpression* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::AssignExpr>(*n);
  Node* left = n->Left.get();
  // An absent left side leaves Target unset without a report. Otherwise an array element, a field
  // access or a plain name is accepted, and other kinds are reported.
  if (left == nullptr) {
  } else if (auto* a = As<ArrayAccess>(left)) {
    out->Target = HandleArrayAccess(a);
  } else if (As<FieldAccess>(left) != nullptr) {
    out->Target = HandleExpression(left);
  } else if (auto* id = As<Identifier>(left)) {
    auto name = HandleIdentifier(id);
    // The bare identifier is wrapped by hand, so that x in x = 1 has the same NameExpr form as x
    // read as a value, with the range of the name.
    auto target = jast::MakeNode<jast::NameExpr>();
    target->Range = name->Range;
    target->Name = name;
    out->Target = target;
  } else {
    UnknownNode(left);
  }
  out->Operator = HandleAssignmentExpressionOperator(n->Operator.get());
  out->Value = HandleExpression(n->Right.get());
  return out;
}

JRef<jast::BinaryExpr> Transpiler::HandleBinaryExpression(BinaryExpression* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::BinaryExpr>(*n);
  out->Left = HandleExpression(n->Left.get());
  out->Operator = HandleBinaryExpressionOperator(n->Operator.get());
  out->Right = HandleExpression(n->Right.get());
  return out;
}

JRef<jast::UnaryExpr> Transpiler::HandleUnaryExpression(UnaryExpression* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::UnaryExpr>(*n);
  out->Expression = HandleExpression(n->Operand.get());
  out->Operator = HandleUnaryExpressionOperator(n->Operator.get());
  return out;
}

JRef<jast::UnaryExpr> Transpiler::HandleUpdateExpression(UpdateExpression* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::UnaryExpr>(*n);
  out->Expression = HandleExpression(n->Expression.get());
  if (n->Token.size() == 1 && n->Token[0]) {
    // The token's position decides: in ++i the token starts where the whole expression starts,
    // giving pre++, while in i++ the expression starts at i, giving post++. With no token, or more
    // than one, Operator is left unset.
    const Token& t = *n->Token[0];
    out->Operator = (t.startPoint == n->startPoint ? "pre" : "post") + t.Identifier;
  }
  return out;
}

// For c ? 1 : 2 the Consequence 1 becomes ThenExpr and the Alternative 2 becomes ElseExpr. The
// else part is converted first, so reports from the operands follow that order and not the source.
JRef<jast::ConditionalExpr> Transpiler::HandleTernaryExpression(TernaryExpression* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::ConditionalExpr>(*n);
  out->ElseExpr = HandleExpression(n->Alternative.get());
  out->Condition = HandleExpression(n->Condition.get());
  out->ThenExpr = HandleExpression(n->Consequence.get());
  return out;
}

}  // namespace kelvatrix::language::java::ast::treesitter
