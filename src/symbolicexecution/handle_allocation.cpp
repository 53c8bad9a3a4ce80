// Allocation: new, make and append each create a fresh memory object on the path and
// deliver a reference to it, so two evaluations never share memory.

#include "model/ast/expression_type.h"
#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "symbolicexecution/handle_error_paths.h"

namespace kelvatrix::symbolicexecution {

using coverage::NodeCoverageErrorOutOfRange;
using coverage::NodeCoverageTrue;

namespace {

constexpr PathItemPhase makePhaseLength = 0;
constexpr PathItemPhase makePhaseComplete = 1;
constexpr PathItemPhase appendPhaseCollection = 0;
constexpr PathItemPhase appendPhaseElements = 1;
constexpr PathItemPhase appendPhaseComplete = 2;

// Pointers are not in this set: the generic branch uses it as it is, while the plain-class branch
// adds pointer unwrapping at its own call.
constexpr uint32_t kObjectTypeOptions = ast::resolveOptionTypeReferenceForTypeStruct |
                                        ast::resolveOptionTypeReferenceForTypeEnum |
                                        ast::resolveOptionTypeReferenceForTypeAlias |
                                        ast::resolveOptionUnwrapTypeVariadicParameter;

// Interfaces are TypeStruct nodes too, so the cast alone would let one through to be instantiated.
bool IsClass(const ast::Ref<ast::Type>& t) {
  auto s = ast::As<ast::TypeStruct>(t);
  return s && !s->IsInterface();
}

struct ObjectType {
  ast::Ref<ast::Type> type;
  // Null on success; otherwise the failure of a resolve step, of the scope visit or of `create`
  // itself.
  Error err;
};

// The class to instantiate, with the type arguments of a generic instance bound in
// the scope while `create` runs.
template <class Create>
ObjectType WithObjectType(Path& path, const ast::Ref<ast::New>& node, Create&& create) {
  // Aliases, pointers and variadics are stripped first, because only the bare type shows whether
  // this is a generic instance or a plain class.
  auto [resolved, err] = ast::resolve(path.scope, node->Type, ast::kAliasesPointersAndVariadic);
  if (err) return {nullptr, err};
  auto instance = ast::As<ast::TypeGenericInstance>(resolved);
  if (!instance) {
    if (!IsClass(resolved)) return {nullptr, NewInternalError(ErrUnsupportedType, ast::Ref<ast::Node>(node))};
    auto [reference, rerr] = ast::resolve(path.scope, node->Type, kObjectTypeOptions | ast::resolveOptionUnwrapTypePointer);
    if (rerr) return {nullptr, rerr};
    // Falls back to the stripped class when the second resolve gives no type and no error.
    return {nullptr, create(reference ? reference : resolved)};
  }
  // A failed visit returns before the guard below exists, so ScopeExit runs only after a visit
  // that succeeded.
  if (Error verr = instance->ScopeVisit(path.scope)) return {nullptr, verr};
  // Undoes the visit on each later return. The result of `create` is computed before this
  // destructor runs, so the type arguments are still bound throughout the callback.
  struct Release {
    ast::Scope& scope;
    const ast::Ref<ast::TypeGenericInstance>& instance;
    ~Release() { instance->ScopeExit(scope); }
  } release{path.scope, instance};
  auto [generic, gerr] = ast::resolve(path.scope, instance->Type, ast::kPointersAndVariadic);
  if (gerr) return {nullptr, gerr};
  if (!IsClass(generic)) return {nullptr, NewInternalError(ErrUnsupportedType, ast::Ref<ast::Node>(node))};
  auto [objectType, oerr] = ast::resolve(path.scope, instance, kObjectTypeOptions);
  if (oerr) return {nullptr, oerr};
  return {nullptr, create(objectType)};
}

}  // namespace

// Works in a single phase, since no operand is evaluated. The zero value is built and its type
// references are resolved inside the callback, because a generic class's type arguments are bound
// only there.
HandlerResult handleNew(kelvatrixExecution& e, Path& path, const PathItemRef& item, const ast::Ref<ast::New>& node) {
  if (item->Phase != 0) return handlerUnknownPhase(node);
  ast::Ref<VariableReference> object;
  ObjectType made = WithObjectType(path, node, [&](const ast::Ref<ast::Type>& type) -> Error {
    auto [zero, zerr] = ast::ZeroValue(path.scope, type);
    if (zerr) return zerr;
    ResolvedExpression initial = CopyWithResolvedTypeReferences(path.scope, zero);
    if (initial.err) return initial.err;
    // Only a composite literal is passed on as initial content; for any other zero value the
    // object is created with a null initial expression.
    bool composite = initial.expression && ast::IsA<ast::LiteralComposite>(*initial.expression);
    object = path.MemoryCreate(type, composite ? initial.expression : nullptr);
    return nullptr;
  });
  // `object` is assigned in the callback's last step, so it may be used only once this check has
  // passed.
  if (made.err) return handlerError(made.err);
  return CoverAndHandUp(path, item, node, object, NodeCoverageTrue);
}

HandlerResult handleMake(kelvatrixExecution& e, Path& path, const PathItemRef& item, const ast::Ref<ast::Make>& node) {
  switch (item->Phase) {
    case makePhaseLength:
      // The phase moves on before the length is requested; otherwise the next call would ask for
      // the length again.
      item->Phase = makePhaseComplete;
      return handlerEvaluate(node->Length, item);
    case makePhaseComplete: break;
    default: return handlerUnknownPhase(node);
  }
  auto length = ResultAt(item, 0);
  if (!length) return InternalErrorOf(ErrMalformedData, node);
  // Only an array type that is not static and has an index type is accepted, and that index type
  // also types the zero used in the bounds below.
  auto array = ast::As<ast::TypeArray>(node->Type);
  if (!array || array->IsStatic() || !array->IndexType) {
    return handlerError(NewInternalError(ErrUnsupportedType, ast::Ref<ast::Node>(length)));
  }
  auto zero = ast::MakeNode<ast::Literal>(array->IndexType, "0");
  // The two constraints divide the lengths at zero: a length of -1 belongs to the error path,
  // while 0 and 5 stay on the path that continues. Only a solver error stops the handler here.
  Error err = withNewErrorPath(e, path, node, NodeCoverageErrorOutOfRange, [&](Path& pathError) -> Error {
    e.addConstraint(pathError, ast::MakeNode<ast::ExpressionBinary>("<", length, zero));
    return e.solvePathAndSendTest(pathError, ResultAt(PathResultKindLengthOutOfRange, node), false).err;
  });
  if (err) return handlerError(err);
  e.addConstraint(path, ast::MakeNode<ast::ExpressionBinary>(">=", length, zero));
  // The object's initial expression is a new Make around the evaluated length, not the node's own
  // length expression.
  auto object = path.MemoryCreate(array, ast::MakeNode<ast::Make>(node->Type, length));
  return CoverAndHandUp(path, item, node, object, NodeCoverageTrue);
}

// Evaluates the collection first and then the elements from left to right, so the results hold the
// collection at position 0 and element i at position i + 1. A null element list counts as empty.
HandlerResult handleAppend(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                           const ast::Ref<ast::Append>& node) {
  std::size_t elements = node->Elements ? node->Elements->size() : 0;
  switch (item->Phase) {
    case appendPhaseCollection:
      item->Phase = appendPhaseElements;
      item->Index = 0;
      return handlerEvaluate(node->Collection, item);
    case appendPhaseElements: {
      // `i` keeps the old index while the item's moves on. With two elements, the visits at index
      // 0 and 1 request an element each, and the visit at index 2 moves to the last phase.
      auto i = static_cast<std::size_t>(item->Index);
      if (i < elements) {
        ++item->Index;
        return handlerEvaluate((*node->Elements)[i], item);
      }
      item->Phase = appendPhaseComplete;
      item->Index = 0;
      // Nothing is left to evaluate, so the same item is handed back to be run again in its final
      // phase.
      return {flowKindNext, item, nullptr};
    }
    case appendPhaseComplete: break;
    default: return handlerUnknownPhase(node);
  }
  // Guards both front() and the iterator range below: two elements need at least three results,
  // and an append without elements still needs the collection.
  if (!item->Results || item->Results->size() < elements + 1) return InternalErrorOf(ErrMalformedData, node);
  const auto& values = *item->Results;
  // The new object takes its type from the evaluated collection, not from the node.
  auto [type, terr] = ast::ExpressionTypeOf(path.scope, values.front());
  if (terr) return handlerError(terr);
  std::vector<ast::Ref<ast::Expression>> appended(values.begin() + 1, values.begin() + 1 + static_cast<std::ptrdiff_t>(elements));
  auto object = path.MemoryCreate(type, ast::MakeNode<ast::Append>(values.front(), std::move(appended)));
  return CoverAndHandUp(path, item, node, object, NodeCoverageTrue);
}

}  // namespace kelvatrix::symbolicexecution
