// Type tests of values: instance-of (the type or one of its subtypes) and is-type (the
// exact type), over the datatypes the script declares for the path's types.

#include "model/smtlib/expressions.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expr_encoders.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;
namespace smt = model::smtlib;
using smt::Term;

namespace {

using ObjectTest = Term (*)(const ast::Ref<ast::Type>& type, const Term& value);

// A pointer type names its pointee's identifier; nil is an instance of no pointer type.
SMTLibv2ExpressionResult typeTest(Path& path, const ast::Ref<ast::Expression>& x, const ast::Ref<ast::Type>& type,
                                  ObjectTest pointerObjectTest) {
  auto value = smtLibv2Expression(path, x);
  if (value.err) return value;
  if (Error e = path.AddType(type)) return detail::Failed(e);
  if (ast::As<ast::TypePointer>(type)) {
    Term live = smtLibv2Not(smtLibv2IsNil(value.term));
    value.term = smt::And(live, pointerObjectTest(type, smt::List({SMTDereference, value.term})));
    return value;
  }
  value.term = smtLibv2IsType(type, value.term);
  return value;
}

}  // namespace

namespace detail {

SMTLibv2ExpressionResult smtLibv2ExpressionInstanceOf(Path& path, ast::ExpressionInstanceOf& node) {
  return typeTest(path, node.X, node.Type, smtLibv2TypeConstraintCall);
}

SMTLibv2ExpressionResult smtLibv2ExpressionIsType(Path& path, ast::ExpressionIsType& node) {
  return typeTest(path, node.X, node.Type, smtLibv2IsType);
}

}  // namespace detail

}  // namespace kelvatrix::symbolicexecution
