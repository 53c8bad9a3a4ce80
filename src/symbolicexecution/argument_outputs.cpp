/*
 * Decides, argument by argument, whether a path left the caller's object or array in a newer
 * solver version. ArgumentOutputNames begins with an empty name for each argument and fills one in
 * only when it passes every filter, so an error while looking at one argument leaves just that
 * entry empty. ReassignedParameters provides one of the filters from a walk of the function's
 * body.
 */
#include "symbolicexecution/argument_outputs.h"

#include <string_view>

#include "model/ast/type_resolve.h"
#include "model/errors/error.h"
#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;

namespace {

// "<<=" passes as it ends in '=' and is no listed comparison, "<=" is ruled out by name, and "+"
// fails on its last character. A further comparison ending in '=' would have to be listed here
// too.
bool IsAssignment(std::string_view op) {
  if (op == "=") return true;
  // Compound assignments ("+=", "<<="), not the comparisons.
  return op.size() >= 2 && op.back() == '=' && op != "==" && op != "!=" && op != "<=" && op != ">=";
}

}  // namespace

std::set<std::string> ReassignedParameters(ast::Scope& scope, const ast::Function& function) {
  std::set<std::string> names;
  if (!function.Parameters || !function.Body) return names;
  for (const auto& p : *function.Parameters) {
    if (p && !p->Name.empty()) names.insert(p->Name);
  }
  std::set<std::string> out;
  // Only a bare identifier counts as a target: in `q.x = 1` the target is a selection, so q still
  // holds the caller's object.
  auto note = [&](const ast::Ref<ast::Expression>& target) {
    auto identifier = ast::As<ast::Identifier>(target);
    if (identifier && names.contains(identifier->Name)) out.insert(identifier->Name);
  };
  Error err = function.Body->Walk(&scope, false, [&](ast::Scope*, ast::Node& node) -> ast::WalkAnswer {
    if (auto binary = ast::As<ast::ExpressionBinary>(node); binary && IsAssignment(binary->Operator)) {
      note(binary->X);
    } else if (auto multiple = ast::As<ast::StatementAssignmentMultiple>(node); multiple && multiple->X) {
      for (const auto& target : *multiple->X) note(target);
    }
    return {};
  });
  // Where the walk stopped, any of them may be assigned further on.
  if (err) return names;
  return out;
}

std::vector<std::string> ArgumentOutputNames(Path& path) {
  const auto& arguments = path.parameters.Arguments;
  // Sized before any check, so that early returns too give one entry per argument, in the order of
  // the arguments.
  std::vector<std::string> names(arguments ? arguments->size() : 0);
  if (!arguments || path.scope.Stack.size() != 1) return names;
  // Only Java's tests check their arguments after the call.
  if (auto [throwable, terr] = path.scope.GetType("java/lang/Throwable"); terr || !throwable) return names;
  auto [function, ferr] = path.scope.Function();
  if (ferr || !function) return names;
  const std::set<std::string> reassigned = ReassignedParameters(path.scope, *function);
  for (std::size_t i = 0; i < arguments->size(); ++i) {
    const auto& argument = (*arguments)[i];
    if (!argument) continue;
    auto mock = path.parameters.GetMock(path.scope, argument);
    if (mock.err || mock.mock) continue;
    // The argument carries a versioned solver name, while the set above holds names from the
    // source, so the version has to come off before the lookup.
    const std::string name = nameOfSSAVariableName(argument->Name);
    if (reassigned.contains(name)) continue;
    auto [resolved, rerr] = ast::resolve(path.scope, argument->Type, ast::kAliasesAndVariadic);
    if (rerr || !resolved || (!ast::IsA<ast::TypePointer>(*resolved) && !ast::IsA<ast::TypeArray>(*resolved))) continue;
    auto last = path.FormulaVariableName(name);
    // The same version as at the start means the path wrote nothing to it.
    if (last.err || last.name == argument->Name) continue;
    names[i] = last.name;
  }
  return names;
}

}  // namespace kelvatrix::symbolicexecution
