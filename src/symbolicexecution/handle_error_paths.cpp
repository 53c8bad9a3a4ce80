// Error paths, the nil-dereference check with its not-nil constraints and the
// out-of-range check.

#include "symbolicexecution/handle_error_paths.h"

#include "model/ast/expression_type.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "symbolicexecution/constant_conditions.h"
#include "symbolicexecution/coverage/state_goals.h"
#include "symbolicexecution/declared_objects.h"
#include "symbolicexecution/engine_limits.h"
#include "symbolicexecution/path_coverage.h"

namespace kelvatrix::symbolicexecution {

using coverage::NodeCoverageErrorNilDereference;
using coverage::NodeCoverageErrorOutOfRange;
using coverage::NodeCoverageFalse;
using coverage::NodeCoverageTrue;

// Runs each check on two paths: a clone takes the failing condition and is solved or scheduled,
// while the path under evaluation goes on with the opposite condition. withNewErrorPath decides
// whether a clone is made at all and hands it to a callback; the nil and range checks supply
// callbacks that constrain it. The constraint for success goes onto the original path only after
// the split, because a clone made later would carry both the condition and its negation. The
// type-directed helpers in the middle spell out what "not nil" means for a value and its inherited
// parts.
ast::Ref<ast::Expression> Not(const ast::Ref<ast::Expression>& x) { return ast::MakeNode<ast::ExpressionUnary>("!", x); }
ast::Ref<ast::Expression> IsNil(const ast::Ref<ast::Expression>& x) {
  return ast::MakeNode<ast::ExpressionUnary>("is_nil", x);
}

PathResult ResultAt(PathResultKind kind, const ast::Ref<ast::Node>& node) {
  return PathResult{kind, node ? node->EmbeddedCompactFileRange() : ast::location::NoCompactFileRange};
}

ast::Ref<ast::Expression> ResultAt(const PathItemRef& item, std::size_t i) {
  return item->Results && item->Results->size() > i ? (*item->Results)[i] : nullptr;
}

void HandUp(const PathItemRef& item, const ast::Ref<ast::Expression>& value) {
  // Without an item there is nobody to receive the value, so it is dropped.
  if (!item) return;
  if (!item->Results) item->Results.emplace();
  item->Results->push_back(value);
}

HandlerResult CoverAndHandUp(Path& path, const PathItemRef& item, const ast::Ref<ast::Node>& node,
                             const ast::Ref<ast::Expression>& value, coverage::NodeCoverage goals) {
  path.Cover(node, goals);
  return handlerValue(item, value);
}

HandlerResult InternalErrorOf(const Error& named, const ast::Ref<ast::Node>& data) {
  return handlerError(NewInternalError(named, data));
}

void CoverFalseSide(Path& path, const ast::Ref<ast::Expression>& condition) {
  if (coverage::IsPlainCondition(condition)) path.Cover(condition, NodeCoverageFalse);
}

void Schedule(kelvatrixExecution& e, Path& path) { e.addPath(path.shared_from_this()); }

HandlerResult SplitOnCondition(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                               const ast::Ref<ast::Node>& node, const ast::Ref<ast::Expression>& condition,
                               const ast::Ref<ast::Expression>& alsoFalse) {
  // Set before cloning so that the copy starts at the parent too; set afterwards, the false side
  // would keep the old entry point.
  path.entryPoint = item->Parent;
  PathRef falseSide = e.clonePath(path);
  falseSide->assumption = PathAssumptionFalse;
  e.addConstraint(*falseSide, Not(condition));
  falseSide->Cover(node, NodeCoverageFalse);
  if (alsoFalse) falseSide->Cover(alsoFalse, NodeCoverageFalse);
  e.addPath(falseSide);

  path.assumption = PathAssumptionTrue;
  e.addConstraint(path, condition);
  path.Cover(node, NodeCoverageTrue);
  Schedule(e, path);
  // The path has just been scheduled with its new entry point, so the present run ends here
  // instead of also stepping on to the parent.
  return {flowKindExit, nullptr, nullptr};
}

Error withNewErrorPath(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Node>& node,
                       coverage::NodeCoverage goals, const handleErrorPath& callback) {
  // A goal that needs no coverage returns without calling the callback. The caller gets the same
  // empty error as after a successful split, so anything the callback would set must have a
  // sensible default.
  if (!needsCoverage(e.State, path, node.raw(), goals)) return nullptr;
  auto [fn, ferr] = path.scope.Function();
  if (ferr) return ferr;
  if (fn && fn->Modifier.IsTrusted()) {
    // Failures inside trusted code are never explored.
    path.Cover(node, goals);
    return nullptr;
  }
  PathRef pathError = e.clonePath(path);
  // The goal is marked on the copy alone, since the path that goes on excludes the failure.
  pathError->Cover(node, goals);
  return callback(*pathError);
}

namespace {

bool IsVariableLike(const ast::Ref<ast::Expression>& x) {
  return x && (ast::IsA<ast::Variable>(*x) || ast::IsA<VariableReference>(*x) || ast::IsA<ast::Identifier>(*x));
}

// Declared ahead because these helpers are mutually recursive: a struct's supertypes go back
// through NotNilByType.
Error NotNilStruct(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Type>& typ,
                   const ast::Ref<ast::TypeStruct>& ts, const ast::Ref<ast::Expression>& element);

// Looks up the struct behind the instance but passes `typ` on unchanged, so that NotNilStruct
// still sees whether the value is a pointer and which type arguments it has.
Error NotNilGenericInstance(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Type>& typ,
                            const ast::Ref<ast::TypeGenericInstance>& tg, const ast::Ref<ast::Expression>& element) {
  auto [generic, err] = ast::resolve(path.scope, tg->Type, ast::resolveOptionNone);
  if (err) return err;
  auto ts = ast::As<ast::TypeStruct>(generic);
  if (!ts) return NewInternalError(ErrNotATypeStruct, ast::Ref<ast::Node>(generic));
  return NotNilStruct(e, path, typ, ts, element);
}

// Picks the constraints by the kind of type. A kind without a rule gives an internal error rather
// than silently leaving the value unconstrained.
Error NotNilByType(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Type>& type,
                   const ast::Ref<ast::Expression>& element) {
  if (!type) return NewInternalError(ErrUnknownTypeKind);
  if (auto a = ast::As<ast::TypeArray>(type)) {
    // Only an array type with Size 0 has a nil case here; a Size of 4, for example, ends in the
    // internal error.
    if (a->Size != 0) return NewInternalError(ErrUnknownTypeKind, ast::Ref<ast::Node>(type));
    e.addConstraint(path, Not(IsNil(element)));
    return nullptr;
  }
  if (ast::IsA<ast::TypeMap>(*type) || ast::IsA<ast::TypeEnum>(*type)) {
    e.addConstraint(path, Not(IsNil(element)));
    return nullptr;
  }
  if (auto g = ast::As<ast::TypeGenericInstance>(type)) return NotNilGenericInstance(e, path, type, g, element);
  if (auto s = ast::As<ast::TypeStruct>(type)) return NotNilStruct(e, path, type, s, element);
  if (auto p = ast::As<ast::TypePointer>(type)) {
    auto [pointee, err] = ast::resolve(path.scope, p->Type, ast::kAliasesAndVariadic);
    if (err) return err;
    if (pointee && ast::IsA<ast::TypeEnum>(*pointee)) {
      e.addConstraint(path, Not(IsNil(element)));
      return nullptr;
    }
    // Passes the pointer type, not the pointee, because NotNilStruct chooses its constraint by
    // whether `typ` is a pointer.
    if (auto g = ast::As<ast::TypeGenericInstance>(pointee)) return NotNilGenericInstance(e, path, type, g, element);
    if (auto s = ast::As<ast::TypeStruct>(pointee)) return NotNilStruct(e, path, type, s, element);
    return NewInternalError(ErrUnknownTypeKind, ast::Ref<ast::Node>(type));
  }
  return NewInternalError(ErrUnknownTypeKind, ast::Ref<ast::Node>(type));
}

Error NotNilStruct(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Type>& typ,
                   const ast::Ref<ast::TypeStruct>& ts, const ast::Ref<ast::Expression>& element) {
  // A pointer gets an instance test against its full type in place of the plain nil test; other
  // values get the nil test.
  if (ast::IsA<ast::TypePointer>(*typ)) {
    e.addConstraint(path, ast::MakeNode<ast::ExpressionInstanceOf>(element, typ));
  } else {
    e.addConstraint(path, Not(IsNil(element)));
  }
  if (ts->IsInterface()) return nullptr;
  if (auto outer = ts->Field(path.scope, "@@outer")) {
    e.addConstraint(path, Not(IsNil(ast::MakeNode<ast::ExpressionSelect>(element, outer->Name))));
  }
  if (!ts->Inherits) return nullptr;
  for (const auto& parent : *ts->Inherits) {
    if (!parent || ast::IsA<ast::Unsupported>(*parent)) continue;
    auto [ps, err] = ast::ResolveStruct(path.scope, parent);
    // A supertype the run cannot see has no state in the model: only code that
    // touches it is refused, where it is translated.
    if (err && ContainsError(err, ErrEncounteredTypeUnsupportedNode)) continue;
    if (err) return err;
    // The inherited part is selected as "@" plus the struct's name, so a parent named p/Ex is
    // found at element.@p/Ex. The recursion then adds that part's own parents one level deeper.
    auto part = ast::MakeNode<ast::ExpressionSelect>(element, "@" + ps->Name);
    // `ps` is the resolved struct and not a pointer, so the part gets the plain nil test even
    // where the parent was declared through a pointer.
    if (Error perr = NotNilByType(e, path, ps, part)) return perr;
  }
  return nullptr;
}

}  // namespace

ast::Ref<ast::Expression> reduceSelectToMemoryVariable(ast::Ref<ast::Expression> expression) {
  while (auto s = ast::As<ast::ExpressionSelect>(expression)) {
    // Strips selectors with a single "@" only: x.@A.@B becomes x and x.f.@A becomes x.f, while
    // x.@@outer stays whole because it leads to another object.
    if (!s->Selector.starts_with("@") || s->Selector.starts_with("@@")) break;
    expression = s->Element;
  }
  return expression;
}

// Only adds constraints and asks the solver nothing. When it returns an error, the path may
// already hold some of them.
Error assembleConstraintsExpressionIsNotNil(kelvatrixExecution& e, Path& path,
                                            const ast::Ref<ast::Expression>& element) {
  auto [type, err] = ast::ResolveExpressionType(path.scope, element);
  if (err) return err;
  if (IsVariableLike(element)) {
    if (Error rerr = path.ReadAccess(element)) return rerr;
  }
  return NotNilByType(e, path, type, element);
}

PruneResult ensureExpressionIsNotNil(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Expression>& element) {
  // Taken before the constraints are added, so it marks where the new ones start: with 7 held,
  // `from` is 7.
  const std::size_t from = path.ConstraintCount();
  if (Error err = assembleConstraintsExpressionIsNotNil(e, path, element)) return {false, err};
  // An object the path built needs no question.
  if (ExecutionSolverShortcuts.load() && HoldsAddress(path, reduceSelectToMemoryVariable(element))) {
    KeepAnswerAfter(path, from);
    return {false, nullptr};
  }
  auto sat = e.isPathSAT(&path);
  if (sat.err) return {false, sat.err};
  return {!sat.sat, nullptr};
}

PruneResult checkExpressionForNilDereferenceProblem(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                                    const ast::Ref<ast::Node>& origin,
                                                    const ast::Ref<ast::Expression>& element, PathResultKind kind) {
  ast::Ref<ast::Expression> el = reduceSelectToMemoryVariable(element);
  if (!el || ast::IsA<ast::Literal>(*el) || ast::IsA<ast::LiteralComposite>(*el)) return {false, nullptr};
  if (ExecutionSolverShortcuts.load() && HoldsAddress(path, el)) {
    // Neither a nil case nor a question: its object's constraints follow from the
    // declaration.
    path.entryPoint = item;
    const std::size_t from = path.ConstraintCount();
    if (Error err = assembleConstraintsExpressionIsNotNil(e, path, el)) return {false, err};
    KeepAnswerAfter(path, from);
    return {false, nullptr};
  }

  // Set only when the solver finds the nil case impossible. It stays false when no error path is
  // split or the check is skipped, and the path is then tested at the end.
  bool isNeverNil = false;
  // Set before the split so that the copy inherits it; the language's response is later hung below
  // this item.
  path.entryPoint = item;
  Error err = withNewErrorPath(e, path, origin, NodeCoverageErrorNilDereference, [&](Path& pathError) -> Error {
    if (IsVariableLike(el)) {
      // Asked before ReadAccess, because an earlier read is what makes the check unnecessary and
      // this read must not count as one. If it is unnecessary, the copy is dropped unsolved.
      BoolResult needed = path.NeedsNilDereferenceCheck(el);
      if (needed.err) return needed.err;
      if (Error rerr = path.ReadAccess(el)) return rerr;
      if (!needed.value) return nullptr;  // read just before: checked there
    }
    e.addConstraint(pathError, IsNil(el));
    ast::Ref<ast::Node> response;
    if (e.languageAdapter) {
      auto r = e.languageAdapter->HandleRuntimeProblemSymbolically(path.scope, origin,
                                                                   language::RuntimeProblemNilDereference{});
      if (r.Err) return r.Err;
      response = r.LanguageSpecificResponse;
    }
    if (response) {
      // The language continues the nil case its own way (for example by throwing).
      auto sat = e.isPathSAT(&pathError);
      if (sat.err) return sat.err;
      if (!sat.sat) {
        isNeverNil = true;
        return nullptr;
      }
      // The solver has just shown the nil case to be reachable, so its goal is recorded in the
      // run's state before the response has run.
      if (auto c = e.State.Cover(path.scope, origin, NodeCoverageErrorNilDereference); c.err) return c.err;
      // The response is a node supplied by the adapter, so its coverage goals are set up before
      // the path that runs it is scheduled.
      if (Error ierr = coverage::initNodeCoverages(e.State, e.coverageSeeding, path.scope, response, true)) return ierr;
      // The dereferencing item becomes the response's parent, so a throw unwinds outwards from the
      // place of the failure.
      auto next = std::make_shared<PathItem>(response, pathError.entryPoint);
      pathError.entryPoint = next;
      Schedule(e, pathError);
      return nullptr;
    }
    auto solved = e.solvePathAndSendTest(pathError, ResultAt(kind, origin), false);
    if (solved.err) return solved.err;
    if (!solved.sat) isNeverNil = true;
    return nullptr;
  });
  if (err) return {false, err};
  // The solver has already ruled out nil, so the constraints go in without the further question
  // that ensureExpressionIsNotNil would ask.
  if (isNeverNil) return {false, assembleConstraintsExpressionIsNotNil(e, path, el)};
  return ensureExpressionIsNotNil(e, path, el);
}

Error handleOutOfRange(kelvatrixExecution& e, Path& path, const ast::Ref<ast::Node>& node,
                       const ast::Ref<ast::Expression>& inRangeConstraint) {
  // Only a condition known to be true, such as one that reduces to 2 < 4, takes the shortcut; a
  // false or undecided one goes on to the split.
  if (ExecutionSolverShortcuts.load() && ConstantCondition(path, inRangeConstraint) == true) {
    // In range by the declarations alone: an error path could only be impossible.
    e.addConstraint(path, inRangeConstraint);
    return nullptr;
  }
  Error err = withNewErrorPath(e, path, node, NodeCoverageErrorOutOfRange, [&](Path& pathError) -> Error {
    e.addConstraint(pathError, Not(inRangeConstraint));
    // Only the error is passed on: an unsatisfiable copy just means that the access cannot be out
    // of range.
    return e.solvePathAndSendTest(pathError, ResultAt(PathResultKindIndexOutOfRange, node), false).err;
  });
  if (err) return err;
  e.addConstraint(path, inRangeConstraint);
  return nullptr;
}

}  // namespace kelvatrix::symbolicexecution
