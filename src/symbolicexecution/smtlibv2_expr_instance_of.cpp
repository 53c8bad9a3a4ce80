// Type tests of values: instance-of (the type or one of its subtypes) and is-type (the
// exact type), over the datatypes the script declares for the path's types.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "model/ast/type_resolve.h"
#include "model/smtlib/expressions.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_expr_encoders.h"
#include "symbolicexecution/smtlibv2_type_id.h"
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

struct ErasedClass {
  ast::Ref<ast::TypeStruct> structure;  // null for a test of one instance or of no generic class
  Error err;
};

// The generic class a test names erased (`o instanceof Box`, `o instanceof Box<?>`):
// an object of any instance of it is an instance. A test with a bounded wildcard
// keeps the type's own function: the engine's casts of elements make such tests, and
// a program's own is refused before it reaches here.
ErasedClass erasedClass(Path& path, const ast::Ref<ast::Type>& tested) {
  auto pointer = ast::As<ast::TypePointer>(tested);
  if (!pointer) return {};
  auto [target, err] = ast::resolve(path.scope, pointer->Type, ast::kAliasesAndVariadic);
  if (err) return {nullptr, err};
  auto instance = ast::As<ast::TypeGenericInstance>(target);
  if (!instance) return {};
  if (!instance->IsRaw) {
    if (!instance->TypeArguments || instance->TypeArguments->empty()) return {};
    const auto& arguments = *instance->TypeArguments;
    if (!std::all_of(arguments.begin(), arguments.end(), detail::IsUnboundedWildcard)) return {};
  }
  ast::GenericInstanceAndStruct split = ast::ResolveGenericInstanceAndStruct(path.scope, target);
  if (split.err) return {nullptr, split.err};
  return {split.structure, nullptr};
}

// Instance of an erased generic class: of one of the class's instances the path
// declares (each function takes the classes below its instance). An object of an
// instance the path never declared cannot be on it.
SMTLibv2ExpressionResult erasedTest(Path& path, const ast::Ref<ast::Expression>& x,
                                    const ast::Ref<ast::TypeStruct>& structure) {
  auto value = smtLibv2Expression(path, x);
  if (value.err) return value;
  const Term object = smt::List({SMTDereference, value.term});
  std::vector<Term> tests;
  std::set<std::string> seen;
  for (const auto& declared : std::vector<ast::Ref<ast::Type>>(path.TypesSorted())) {
    auto [resolved, err] = ast::resolve(path.scope, declared, ast::kAliasesAndVariadic);
    if (err) return detail::Failed(err);
    if (!resolved || !ast::IsA<ast::TypeGenericInstance>(*resolved)) continue;
    ast::GenericInstanceAndStruct split = ast::ResolveGenericInstanceAndStruct(path.scope, resolved);
    if (split.err) return detail::Failed(split.err);
    if (split.structure.raw() != structure.raw() || !seen.insert(smtLibv2TypeIDString(declared)).second) continue;
    tests.push_back(smtLibv2TypeConstraintCall(declared, object));
  }
  if (tests.empty()) {
    value.term = smt::False;
    return value;
  }
  Term any = tests.size() == 1 ? tests.front() : smt::Or(std::move(tests));
  value.term = smt::And(smtLibv2Not(smtLibv2IsNil(value.term)), any);
  return value;
}

}  // namespace

namespace detail {

bool IsUnboundedWildcard(const ast::Ref<ast::Type>& argument) {
  auto wildcard = ast::As<ast::TypeWildcard>(argument);
  if (!wildcard || wildcard->AncestorOf) return false;
  if (!wildcard->DescendantOf) return true;
  ast::Ref<ast::Type> bound = wildcard->DescendantOf;
  if (auto pointer = ast::As<ast::TypePointer>(bound)) bound = pointer->Type;
  auto named = ast::As<ast::TypeReference>(bound);
  return named && named->Name == "java/lang/Object";
}

SMTLibv2ExpressionResult smtLibv2ExpressionInstanceOf(Path& path, ast::ExpressionInstanceOf& node) {
  ErasedClass erased = erasedClass(path, node.Type);
  if (erased.err) return Failed(erased.err);
  if (erased.structure) return erasedTest(path, node.X, erased.structure);
  return typeTest(path, node.X, node.Type, smtLibv2TypeConstraintCall);
}

SMTLibv2ExpressionResult smtLibv2ExpressionIsType(Path& path, ast::ExpressionIsType& node) {
  return typeTest(path, node.X, node.Type, smtLibv2IsType);
}

}  // namespace detail

}  // namespace kelvatrix::symbolicexecution
