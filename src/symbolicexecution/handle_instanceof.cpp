// Instance-of: the object's dynamic type is symbolic, so the path splits into the
// object being nil, an instance of the tested type and an object of another type, in
// that order; each outcome carries its truth value and the matching assumption, so the
// statement that uses it takes its side without splitting again.

#include <algorithm>

#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "symbolicexecution/handle_exceptions.h"
#include "symbolicexecution/handle_error_paths.h"
#include "symbolicexecution/smtlibv2_expr_encoders.h"

namespace kelvatrix::symbolicexecution {

using coverage::NodeCoverage;
using coverage::NodeCoverageFalse;
using coverage::NodeCoverageTrue;

namespace {

// Schedules an outcome when the path allows it.
Error Outcome(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Node>& node, bool holds) {
  auto sat = e.isPathSAT(&path);
  if (sat.err || !sat.sat) return sat.err;
  path.Cover(node, holds ? NodeCoverageTrue : NodeCoverageFalse);
  path.assumption = holds ? PathAssumptionTrue : PathAssumptionFalse;
  HandUp(path.entryPoint, holds ? ast::DefaultConstantTrue() : ast::DefaultConstantFalse());
  e.addPath(path.shared_from_this());
  return nullptr;
}

// A class named as Java names it (demo.Shape).
std::string ClassName(const ast::Ref<ast::Type>& type) {
  ast::Ref<ast::Type> t = type;
  if (auto pointer = ast::As<ast::TypePointer>(t)) t = pointer->Type;
  std::string name;
  if (auto reference = ast::As<ast::TypeReference>(t)) name = reference->Name;
  if (auto structure = ast::As<ast::TypeStruct>(t)) name = structure->Name;
  if (name.empty()) return t ? t->String() : std::string("?");
  std::replace(name.begin(), name.end(), '/', '.');
  return name;
}

// Ends the path, and only it, with a problem naming the test that the model cannot
// answer on it.
HandlerResult Refused(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                      const ast::Ref<ast::ExpressionInstanceOf>& node, const ast::Ref<ast::Type>& staticType,
                      const std::string& why) {
  auto problem = std::make_shared<model::AnalyzeProblem>();
  problem->Message = "unsupported instanceof " + ClassName(node->Type) + " of a value of type " + ClassName(staticType) +
                     ": " + why;
  problem->Severity = ProblemSeverityUnsupported;
  problem->Category = ProblemCategoryAnalysisResultDynamic;
  // The innermost node with a place in the source: the test itself may have none.
  for (const PathItem* at = item.get(); at; at = at->Parent.get()) {
    if (!at->Node) continue;
    auto [range, lerr] = rangeOfNode(path, at->Node);
    if (lerr || range.Start == ast::location::NoFileLocation) continue;
    problem->File = range.Start.File;
    problem->Location = range;
    break;
  }
  e.sendProblem(problem);
  e.markPathAsUnsupported(path);
  return HandlerResult{flowKindExit, nullptr, nullptr};
}

}  // namespace

HandlerResult handleExpressionInstanceOf(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                         const ast::Ref<ast::ExpressionInstanceOf>& node) {
  switch (item->Phase) {
    case 0: item->Phase = 1; return handlerEvaluate(node->X, item);
    case 1: break;
    default: return handlerUnknownPhase(node);
  }
  auto object = ResultAt(item, 0);
  if (!object) return InternalErrorOf(ErrMalformedData, node);
  auto exit = [](Error err = nullptr) { return HandlerResult{flowKindExit, nullptr, std::move(err)}; };
  path.entryPoint = item->Parent;

  // A raw or wildcard test (`Box<? extends Number>` of a `Box<Integer>`) holds of
  // objects of instances it is no subtype of: the solver decides. Only such a test
  // is taken of a value whose static type is a generic instance.
  auto tested = ast::As<ast::TypePointer>(node->Type);
  ast::TypeResult testedTarget;
  if (tested) testedTarget = ast::resolve(path.scope, tested->Type, ast::kAliasesAndVariadic);
  if (testedTarget.second) return exit(testedTarget.second);
  auto testedInstance = ast::As<ast::TypeGenericInstance>(testedTarget.first);
  const bool wildcards = testedInstance && testedInstance->TypeArguments &&
                         std::any_of(testedInstance->TypeArguments->begin(), testedInstance->TypeArguments->end(),
                                     [](const ast::Ref<ast::Type>& a) { return a && ast::IsA<ast::TypeWildcard>(*a); });
  const bool open = testedInstance && (testedInstance->IsRaw || (wildcards && std::all_of(testedInstance->TypeArguments->begin(),
                                                                                          testedInstance->TypeArguments->end(),
                                                                                          detail::IsUnboundedWildcard)));
  // The instances a bounded wildcard takes in are not told apart.
  if (wildcards && !open) return InternalErrorOf(ErrUnsupportedType, node->Type);
  // The static type is checked first: a value that is no object cannot be tested
  // for nil either.
  auto [elementType, terr] = ast::ExpressionTypeOf(path.scope, object);
  if (terr) return exit(terr);
  auto pointer = ast::As<ast::TypePointer>(elementType);
  if (!pointer) {
    // An interface's value may be a mock or an object of any class implementing it.
    auto [isInterface, ierr] = ast::IsInterface(path.scope, elementType);
    if (!ierr && isInterface) {
      return Refused(e, path, item, node, elementType, "the class of an interface's value is not modelled");
    }
    return InternalErrorOf(ErrUnsupportedType, elementType);
  }
  auto [target, rerr] = ast::resolve(path.scope, pointer->Type, ast::kAliasesAndVariadic);
  if (rerr) return exit(rerr);
  ast::Ref<ast::TypeStruct> cls = ast::As<ast::TypeStruct>(target);
  if (open && target && ast::IsA<ast::TypeGenericInstance>(*target)) {
    ast::GenericInstanceAndStruct split = ast::ResolveGenericInstanceAndStruct(path.scope, target);
    if (split.err) return exit(split.err);
    cls = split.structure;
  }
  if (!cls) return InternalErrorOf(ErrUnsupportedType, pointer);

  auto isNil = IsNil(object);
  PathRef pathNil = e.clonePath(path);
  e.addConstraint(*pathNil, isNil);
  if (Error err = Outcome(e, *pathNil, node, false)) return exit(err);
  e.addConstraint(path, Not(isNil));
  if (!open) {
    // Every object of the static type is one of the type tested or of a supertype.
    auto [isSupertype, serr] = ast::InheritsOrImplements(path.scope, elementType, node->Type);
    if (serr) return exit(serr);
    if (isSupertype || (testedTarget.first && testedTarget.first.raw() == target.raw())) {
      return exit(Outcome(e, path, node, true));
    }
    // Else only an interface that a subclass may implement can hold.
    auto [inherits, ierr] = ast::Inherits(path.scope, node->Type, elementType);
    if (ierr) return exit(ierr);
    if (!inherits) {
      auto sat = e.isPathSAT(&path);
      if (sat.err || !sat.sat) return exit(sat.err);
      return Refused(e, path, item, node, elementType, "a subclass may implement it, and the subclasses are not modelled");
    }
  }

  auto instanceOf = ast::MakeNode<ast::ExpressionInstanceOf>(object, node->Type);
  PathRef pathInstance = e.clonePath(path);
  pathInstance->AddConstraint(instanceOf);
  if (Error err = Outcome(e, *pathInstance, node, true)) return exit(err);
  e.addConstraint(path, Not(instanceOf));
  if (!cls->IsAbstract()) return exit(Outcome(e, path, node, false));
  // An object of an abstract class is one of a class below it, which the path may not
  // know: where it knows none but the tested one, the outcome is refused.
  auto sat = e.isPathSAT(&path);
  if (sat.err || !sat.sat) return exit(sat.err);
  e.addConstraint(path, Not(ast::MakeNode<ast::ExpressionIsType>(object, elementType)));
  sat = e.isPathSAT(&path);
  if (sat.err) return exit(sat.err);
  if (!sat.sat) return Refused(e, path, item, node, elementType, "an object of another class below the abstract class is not modelled");
  return exit(Outcome(e, path, node, false));
}

}  // namespace kelvatrix::symbolicexecution
