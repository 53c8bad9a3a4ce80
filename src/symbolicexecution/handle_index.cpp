// Index expressions: an element of an array or slice, a character of a string or the
// value of a map at a key, with the nil collection, the index out of range and the
// missing map key explored.

#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "symbolicexecution/coverage/state_goals.h"
#include "symbolicexecution/handle_declarations.h"
#include "symbolicexecution/handle_error_paths.h"

namespace kelvatrix::symbolicexecution {

using coverage::NodeCoverageErrorNilDereference;
using coverage::NodeCoverageFalse;
using coverage::NodeCoverageTrue;

namespace {

constexpr PathItemPhase expressionIndexPhaseElement = 0;
constexpr PathItemPhase expressionIndexPhaseIndex = 1;
constexpr PathItemPhase expressionIndexPhaseComplete = 2;

bool IsMapLiteral(const ast::Ref<ast::Expression>& element, const ast::Ref<ast::Type>& type) {
  return element && ast::IsA<ast::LiteralComposite>(*element) && type && ast::IsA<ast::TypeMap>(*type);
}

}  // namespace

HandlerResult handleExpressionIndex(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                    const ast::Ref<ast::ExpressionIndex>& node) {
  switch (item->Phase) {
    case expressionIndexPhaseElement:
      item->Phase = expressionIndexPhaseIndex;
      return handlerEvaluate(node->Element, item);
    case expressionIndexPhaseIndex:
      item->Phase = expressionIndexPhaseComplete;
      return handlerEvaluate(node->Index, item);
    case expressionIndexPhaseComplete: break;
    default: return handlerUnknownPhase(node);
  }
  auto collection = ResultAt(item, 0);
  auto index = ResultAt(item, 1);
  if (!collection || !index) return InternalErrorOf(ErrMalformedData, node);
  ResolvedElement r = resolveExpression(path, collection);
  if (r.err) return handlerError(r.err);

  ast::Ref<ast::TypePrimitive> indexType;  // none for a map
  bool isMap = false;
  // Go panics with an index out of range on a nil slice, and on writing a nil map.
  PathResultKind nilKind = PathResultKindNilDereference;
  if (auto a = ast::As<ast::TypeArray>(r.elementType)) {
    indexType = a->IndexType;
    if (a->Size == 0) nilKind = PathResultKindIndexOutOfRange;
  } else if (r.elementType && ast::IsA<ast::TypeMap>(*r.elementType)) {
    isMap = true;
    nilKind = PathResultKindNilMapAssignment;
  } else if (auto p = ast::As<ast::TypePrimitive>(r.elementType)) {
    auto [size, serr] = p->StringSize();
    if (serr) return handlerError(serr);
    indexType = size;
  } else {
    return InternalErrorOf(ErrUnsupportedType, collection);
  }
  if (!isMap && !indexType) return InternalErrorOf(ErrUnsupportedType, collection);

  auto goals = coverage::initialCoverageOfNode(e.coverageSeeding, path.scope, node);
  if (goals.err) return handlerError(goals.err);
  if ((goals.goals & NodeCoverageErrorNilDereference) != 0 && !IsMapLiteral(r.element, r.elementType)) {
    PruneResult p = checkExpressionForNilDereferenceProblem(e, path, item, node, r.element, nilKind);
    if (p.err) return handlerError(p.err);
    if (p.prunePath) return {flowKindExit, nullptr, nullptr};
  }

  TemporaryResult t = path.AddTemporary("index", index);
  if (t.err) return handlerError(NewInternalError(t.err, ast::Ref<ast::Node>(node)));
  auto value = ast::MakeNode<ast::ExpressionIndex>(collection, t.expression);

  if (!isMap) {
    auto zero = ast::MakeNode<ast::Literal>(indexType, "0");
    auto inRange = ast::MakeNode<ast::ExpressionBinary>(
        "&&", ast::MakeNode<ast::ExpressionBinary>("<=", zero, t.expression),
        ast::MakeNode<ast::ExpressionBinary>("<", t.expression, ast::MakeNode<ast::ExpressionUnary>("len", r.element)));
    if (Error err = handleOutOfRange(e, path, node, inRange)) return handlerError(err);
  } else if (!e.coverageSeeding.mapWrites.Contains(node.raw())) {
    auto exists = ast::MakeNode<ast::ExpressionBinary>("exists-key", collection, t.expression);
    path.entryPoint = item->Parent;
    PathRef missing = e.clonePath(path);
    missing->Cover(node, NodeCoverageFalse);
    HandUp(missing->entryPoint, ast::MakeNode<ast::ExpressionIndex>(collection, t.expression));
    e.addConstraint(*missing, Not(exists));
    e.addPath(missing);
    e.addConstraint(path, exists);
    // A map that holds a key is no nil map (nil ones only read as empty).
    if (!IsMapLiteral(r.element, r.elementType)) e.addConstraint(path, Not(IsNil(r.element)));
    // Impossible branches of this function no longer say anything about reachability.
    e.isControlFlowAnalysisSupported = false;
  }
  return CoverAndHandUp(path, item, node, value, NodeCoverageTrue);
}

}  // namespace kelvatrix::symbolicexecution
