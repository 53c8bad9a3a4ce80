/*
 * Turns the value a first solution gave an input into soft goals on the path. optimize resolves
 * the type and hands a primitive, or each element of an array of primitives, to optimizePrimitive,
 * which records the goals with Path::addOptimization. Kinds other than "char" and "int" pass
 * without an error and add nothing. Array goals go in by index, so an error at one element leaves
 * those of the earlier elements on the path.
 */
#include "symbolicexecution/preferred_values.h"

#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::symbolicexecution {

namespace {

ast::Ref<ast::Variable> solverVariable(const std::string& name, const ast::Ref<ast::Type>& type) {
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = name;
  v->Type = type;
  return v;
}

Error malformed(const ast::Ref<ast::Expression>& value) {
  return NewInternalError(ErrMalformedData, reflect::Any(ast::Ref<ast::Node>(value)));
}

}  // namespace

Error optimize(Path& path, const std::string& ssaName, const ast::Ref<ast::Type>& type,
               const ast::Ref<ast::Expression>& value) {
  auto [t, err] = ast::resolve(path.scope, type, ast::kAliasesAndVariadic);
  if (err) return err;
  if (!t) return nullptr;
  if (auto p = ast::As<ast::TypePrimitive>(t)) return optimizePrimitive(path, solverVariable(ssaName, p), p, value);
  auto array = ast::As<ast::TypeArray>(t);
  if (!array) return nullptr;
  auto [element, eerr] = ast::resolve(path.scope, array->Type, ast::kAliasesAndVariadic);
  if (eerr) return eerr;
  auto elementType = ast::As<ast::TypePrimitive>(element);
  if (!elementType) return nullptr;
  // A Nil array has no elements to index and gets no goals, while a missing value falls through to
  // the cast below and is malformed.
  if (value && ast::IsA<ast::Nil>(*value)) return nullptr;
  auto composite = ast::As<ast::LiteralComposite>(value);
  if (!composite) return malformed(value);
  if (!composite->Values) return nullptr;
  for (std::size_t i = 0; i < composite->Values->size(); ++i) {
    // For a_0 with the values 5 and -1 this builds a_0[0] and a_0[1], each index typed as the
    // array's own index type.
    auto at = ast::MakeNode<ast::ExpressionIndex>(solverVariable(ssaName, array),
                                                  ast::NewLiteralInteger(array->IndexType, std::to_string(i)));
    if (Error e = optimizePrimitive(path, at, elementType, (*composite->Values)[i])) return e;
  }
  return nullptr;
}

Error optimizePrimitive(Path& path, const ast::Ref<ast::Expression>& expression, const ast::Ref<ast::Type>& type,
                        const ast::Ref<ast::Expression>& value) {
  auto [t, err] = ast::resolve(path.scope, type, ast::kAliasesAndVariadic);
  if (err) return err;
  auto p = ast::As<ast::TypePrimitive>(t);
  if (!p || (p->Kind != "char" && p->Kind != "int")) return nullptr;
  auto [zero, zerr] = ast::ZeroValue(path.scope, p);
  if (zerr) return zerr;
  // Added before the value is looked at, so this goal is there even without a first value.
  path.addOptimization(ast::MakeNode<ast::ExpressionBinary>("==", expression, zero), nullptr, OptimizeAssert, "");
  if (!value) return nullptr;
  auto literal = ast::As<ast::Literal>(value);
  if (!literal) return malformed(value);
  // The sign is read from the literal's text: "-17" is maximized, "17" and "0" are minimized.
  path.addOptimization(expression, nullptr, literal->Value.starts_with("-") ? OptimizeMaximize : OptimizeMinimize, "");
  return nullptr;
}

}  // namespace kelvatrix::symbolicexecution
