/*
 * Writes the end of a script: constants for the function's results and its exception, then the
 * optimisation goals. Results and exception are turned into declaration statements and encoded
 * like any other constraint of the path. Each goal is encoded first and then handled by the type
 * of its expression, arrays by their length and integers by their value. Text is appended as it is
 * produced, so after an error `out` may hold an incomplete part and should be discarded.
 */
#include "symbolicexecution/smtlibv2_returns.h"

#include "model/ast/expression_type.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/smtlib/commands.h"
#include "model/smtlib/expressions.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expression.h"
#include "symbolicexecution/smtlibv2_script.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {

namespace smt = model::smtlib;
using smt::List;

namespace {

// Weights of the soft goals.
constexpr long long kWeightAsserted = 3;  // asserted goals, preferred values, nil slices
constexpr long long kWeightZero = 2;      // zero for a maximised value
constexpr long long kWeightBelowOne = 1;  // a maximised value below one

// With a null `value` the name is declared but left without a value.
Error declareLikeConstraint(Path& path, std::string& out, const std::string& name, const ast::List<ast::Ref<ast::Type>>& types,
                            const ast::Ref<ast::Expression>& value) {
  auto d = ast::MakeNode<ast::StatementDeclaration>();
  d->Name = std::vector<std::string>{name};
  d->Type = types;
  if (value) d->Value = std::vector<ast::Ref<ast::Expression>>{value};
  SMTLibv2ConstraintTexts c = smtLibv2Constraint(path, d);
  if (c.err) return c.err;
  out += c.smt;
  out += c.additional;
  return nullptr;
}

Error returnValues(Path& path, std::string& out) {
  const auto& returns = path.parameters.Returns;
  if (!returns) return nullptr;
  for (std::size_t i = 0; i < returns->size(); ++i) {
    const auto& r = (*returns)[i];
    // The index in the name counts results, so one entry can carry at most one value.
    if (r->Value && r->Value->size() > 1) return NewInternalError(ErrUnsupportedNode, reflect::Any(ast::Ref<ast::Node>(r)));
    ast::Ref<ast::Expression> value;
    if (r->Value && r->Value->size() == 1 && r->Value->front()) {
      ast::Ref<ast::Type> declared = r->Type && !r->Type->empty() ? r->Type->front() : ast::Ref<ast::Type>();
      // Adjusts the value to the pointer form of the declared type, so that both sides have the
      // same sort. Without a declared type a null reference is passed.
      value = addOrRemovePointerTypesForSMTEncodingByExpressionType(path.scope, declared, r->Value->front());
    }
    if (Error err = declareLikeConstraint(path, out, "@o_" + std::to_string(i), r->Type, value)) return err;
  }
  return nullptr;
}

Error exceptionValue(Path& path, std::string& out) {
  const ast::Ref<ast::Expression>& exception = path.parameters.Exception;
  if (!exception) return nullptr;
  auto [type, err] = ast::ExpressionTypeOf(path.scope, exception);
  if (err) return err;
  // An exception with a type name is an object, held through a pointer.
  if (type && type->IsFamily(ast::Family::TypeNamed) && !type->TypeName().empty()) {
    auto reference = ast::MakeNode<ast::TypeReference>();
    reference->Name = type->TypeName();
    auto pointer = ast::MakeNode<ast::TypePointer>();
    pointer->Type = reference;
    type = pointer;
  }
  return declareLikeConstraint(path, out, "@x_0", std::vector<ast::Ref<ast::Type>>{type}, exception);
}

struct TermResult {
  Term term;
  Error err;
};

// The zero of an array's index type as the encoding writes it.
TermResult indexZero(Path& path, const ast::Ref<ast::TypeArray>& array) {
  auto zero = ast::MakeNode<ast::Literal>();
  zero->Type = array->IndexType;
  zero->Value = "0";
  SMTLibv2ExpressionResult encoded = smtLibv2Expression(path, zero);
  if (encoded.err) return {{}, encoded.err};
  // arrayGoal uses the zero as a bare term and has no place for side constraints, so a literal
  // that brings any is an error.
  if (!encoded.constraints.Empty()) {
    return {{}, NewInternalError(ErrUnexpectedAdditionalConstraint,
                                 reflect::Any(smt::StringOneLine(encoded.term) + ": " + encoded.constraints.Text()))};
  }
  return {encoded.term, nullptr};
}

Error arrayGoal(Path& path, std::string& out, const OptimizationItem& item, const ast::Ref<ast::TypeArray>& array,
                const Term& e) {
  // Tested before the size, so an unsupported goal on a fixed-size array is reported too and not
  // silently dropped.
  if (item.Optimize != OptimizeMinimize) {
    return NewInternalError(ErrUnsupportedOptimization, reflect::Any(item.Expression));
  }
  TermResult zero = indexZero(path, array);
  if (zero.err) return zero.err;
  // A fixed-size array has no length to prefer short; its values are solver arrays.
  if (array->Size != 0) return nullptr;
  const Term nil = smtLibv2IsNil(e);
  const Term length = smtLibv2SliceLength(array, List({SMTDereference, e}));
  // Three parts work together: nil is preferred, a nil slice counts as length zero so that
  // whatever lies behind the nil pointer has no influence, and otherwise shorter is better. The
  // last line is a hard assertion, not a goal: a slice that is not nil must have a signed length
  // of at least zero.
  out += smt::AssertSoft(nil, kWeightAsserted);
  out += smt::Minimize(smt::If(nil, zero.term, length));
  out += smt::Assert(smt::If(nil, smt::True, smt::BitVectorSignedGreaterOrEqual(length, zero.term)));
  return nullptr;
}

void integerGoal(std::string& out, const OptimizationItem& item, const ast::Ref<ast::TypePrimitive>& type, const Term& e) {
  if (!item.PreferredValue.empty()) {
    // Soft, so a path that rules out the preferred value stays solvable. The goal chosen below is
    // added as well.
    out += smt::AssertSoft(smt::Equals(e, smtLibv2BitVectorLiteral(type, item.PreferredValue)), kWeightAsserted);
  }
  switch (item.Optimize) {
    case OptimizeMinimize:
      out += smt::Minimize(e);
      return;
    case OptimizeMaximize:
      // The two soft goals grade the result: 0 meets both and earns 2 + 1 = 3, -5 meets only the
      // second and earns 1, and 7 earns nothing. The comparison is signed, so negative values
      // count as below one.
      out += smt::AssertSoft(smt::Equals(e, smtLibv2BitVectorLiteral(type, "0")), kWeightZero);
      out += smt::AssertSoft(smt::BitVectorSignedLess(e, smtLibv2BitVectorLiteral(type, "1")), kWeightBelowOne);
      out += smt::Maximize(e);
      return;
    default:
      // The function has no error result, so an unknown kind of goal panics.
      PanicWithError(NewCompoundError(ErrUnknownOptimization, reflect::Any(item.Expression), nullptr));
  }
}

Error goal(Path& path, std::string& out, const OptimizationItem& item) {
  SMTLibv2ExpressionResult encoded = smtLibv2Expression(path, item.Expression);
  if (encoded.err) return encoded.err;
  // Declarations go out before anything else, because the term and the constraints may use the
  // declared names.
  out += encoded.constraints.Declarations();
  // Asserted goals return before the type is looked at, so they are not limited to arrays and
  // integers.
  if (item.Optimize == OptimizeAssert) {
    out += smt::AssertSoft(encoded.term, kWeightAsserted);
    out += encoded.constraints.Text();
    return nullptr;
  }
  out += encoded.constraints.Text();

  ast::Ref<ast::Type> type = item.Type;
  // The item's own type takes precedence; it is derived from the expression only when absent.
  if (!type) {
    auto [t, err] = ast::ResolveExpressionType(path.scope, item.Expression);
    if (err) return err;
    type = t;
  }
  auto [resolved, err] = ast::resolveNested(path.scope, type, ast::kAliasesAndVariadic);
  if (err) return err;
  if (auto array = ast::As<ast::TypeArray>(resolved)) return arrayGoal(path, out, item, array, encoded.term);
  if (auto primitive = ast::As<ast::TypePrimitive>(resolved); primitive && primitive->IsIntegral()) {
    integerGoal(out, item, primitive, encoded.term);
    return nullptr;
  }
  return NewInternalError(ErrUnsupportedType, reflect::Any(resolved ? resolved : type));
}

}  // namespace

Error declareFunctionParametersAndOptimizeConstraints(Path& path, std::string& out) {
  if (Error err = returnValues(path, out)) return err;
  if (Error err = exceptionValue(path, out)) return err;
  // Scripts with enum values or string replacements go without goals.
  if (path.hasEnum || path.hasReplaceConstraint || path.hasCodeUnitReplaceConstraint || path.hasTextReplaceConstraint) {
    return nullptr;
  }
  for (const OptimizationItem& item : path.Optimizations()) {
    if (Error err = goal(path, out, item)) return err;
  }
  return nullptr;
}

}  // namespace kelvatrix::symbolicexecution
