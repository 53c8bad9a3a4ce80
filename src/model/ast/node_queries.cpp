// Small queries of single node types.

#include "model/ast/nodes.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

bool ExpressionBinary::IsArithmetic() const { return IsArithmeticOperator(Operator); }
bool ExpressionBinary::IsComparison() const { return IsComparisonOperator(Operator); }
bool ExpressionBinary::IsLogical() const { return IsLogicalOperator(Operator); }
bool ExpressionBinary::IsShift() const { return IsShiftOperator(Operator); }

std::string TypePointer::TypeName() const {
  if (Type && Type->IsFamily(Family::TypeNamed)) return Type->TypeName();
  return "";
}

std::string StatementDeclaration::DeclarationName() const {
  PanicWith("a statement declaration can hold multiple names");
}

}  // namespace kelvatrix::model::ast
