// Field selection, the parts of composite literals and the string expressions: each
// evaluates its operands one per phase and rebuilds itself from their values, the
// selection after a nil check of its object and the substring after a bounds check.

#include <set>

#include "model/ast/expression_type.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/handle_declarations.h"
#include "symbolicexecution/handle_error_paths.h"
#include "symbolicexecution/handle_exceptions.h"

namespace kelvatrix::symbolicexecution {

using coverage::NodeCoverageTrue;

namespace {

// Evaluates `operands` one per phase; gives none once the phase is past the last.
std::optional<HandlerResult> NextOperand(const PathItemRef& item, const std::vector<ast::Ref<ast::Node>>& operands) {
  if (item->Phase >= operands.size()) return std::nullopt;
  const auto& operand = operands[item->Phase];
  ++item->Phase;
  return handlerEvaluate(operand, item);
}

// The operand values in order; none when a child did not deliver.
std::optional<std::vector<ast::Ref<ast::Expression>>> Values(const PathItemRef& item, std::size_t n) {
  if (!item->Results || item->Results->size() < n) return std::nullopt;
  return std::vector<ast::Ref<ast::Expression>>(item->Results->begin(),
                                                item->Results->begin() + static_cast<std::ptrdiff_t>(n));
}

HandlerResult Rebuilt(Path& path, const PathItemRef& item, const ast::Ref<ast::Node>& node,
                      const ast::Ref<ast::Expression>& value) {
  return CoverAndHandUp(path, item, node, value, NodeCoverageTrue);
}

// Inherited parts ("@T") and the enclosing instance of an inner class share the
// object's memory and are never nil on their own.
bool SelectsPartOfObject(const std::string& selector) {
  if (selector == "@@outer") return true;
  return selector.size() > 1 && selector[0] == '@' && selector[1] != '@';
}

// The object a reference of a superclass's type refers to holds that class's fields
// in its part of that class: `m.amount` of `Money m = new Cents(1)` (a parameter, a
// local, a cast) is the amount of the Cents object's Money part, read and written
// there. Any other value is selected from as it is.
ExpressionResult ObjectSeenThroughItsClass(Path& path, const ast::Ref<ast::Expression>& value) {
  auto reference = ast::As<VariableReference>(value);
  if (!reference || !reference->Type) return {value, nullptr};
  auto object = path.ReferenceResolve(reference);
  if (!object->Type || object->Type->Compare(reference->Type.raw()) == 0) return {value, nullptr};
  auto [seen, serr] = ast::ResolveStruct(path.scope, reference->Type);
  if (serr || !seen || seen->IsInterface()) return {value, nullptr};
  auto [inherits, ierr] = ast::Inherits(path.scope, object->Type, reference->Type);
  if (ierr) return {nullptr, ierr};
  if (!inherits) return {value, nullptr};
  auto [cls, cerr] = ast::ResolveStruct(path.scope, object->Type);
  if (cerr) return {nullptr, cerr};
  if (!cls || cls->Compare(seen.raw()) == 0) return {value, nullptr};
  auto typed = ast::MakeNode<VariableReference>(reference->Name, object->Type, reference->Reference,
                                                reference->ScopeLevelIndex);
  auto [part, perr] = cls->ExpressionSuperTypeAccess(path.scope, typed, seen);
  if (perr) return {nullptr, perr};
  if (!part) return {nullptr, NewInternalError(ErrUnsupportedAccess, ast::Ref<ast::Node>(value))};
  return {part, nullptr};
}

// The classes whose objects a value of class `cls` (of type `type`) may be on the
// path: `cls` itself, and the classes below it of the objects the path made.
// Generic classes are left out.
struct ClassesOfObjects {
  std::vector<ast::Ref<ast::TypeStruct>> classes;
  Error err;
};
ClassesOfObjects ClassesOfObjectsFrom(Path& path, const ast::Ref<ast::TypeStruct>& cls, const ast::Ref<ast::Type>& type) {
  ClassesOfObjects out;
  if (!cls->IsAbstract()) out.classes.push_back(cls);
  std::set<std::string> seen{cls->Name};
  for (const auto& made : path.MemoryObjectTypes()) {
    auto pointer = ast::As<ast::TypePointer>(made);
    if (!pointer) continue;
    auto [resolved, rerr] = ast::resolve(path.scope, pointer->Type, ast::kAliasesAndVariadic);
    if (rerr) return {{}, rerr};
    auto s = ast::As<ast::TypeStruct>(resolved);
    if (!s || s->IsInterface() || s->IsAbstract() || !seen.insert(s->Name).second) continue;
    auto [inherits, ierr] = ast::Inherits(path.scope, made, type);
    if (ierr) return {{}, ierr};
    if (inherits) out.classes.push_back(s);
  }
  return out;
}

// The part of an object that holds the fields of a class: a selection of "@T…".
bool IsPartOfObject(const ast::Ref<ast::Expression>& value) {
  auto select = ast::As<ast::ExpressionSelect>(value);
  return select && SelectsPartOfObject(select->Selector) && select->Selector != "@@outer";
}

// A value of a class's type that is no reference to an object in memory (a field, a
// copy, a cast) may hold an object of a class below it, whose own class's accessors
// alone are defined on it. The path splits by the object's class, each class the
// path allows a path of its own, on which the value is read in that object's part of
// its declared class. None when the value's class has no class below it on the path.
std::optional<HandlerResult> SplitByClassOfObject(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                                  const ast::Ref<ast::ExpressionSelect>& node,
                                                  const ast::Ref<ast::Expression>& value) {
  auto exit = [](Error err = nullptr) { return HandlerResult{flowKindExit, nullptr, std::move(err)}; };
  if (ast::IsA<VariableReference>(*value) || IsPartOfObject(value)) return std::nullopt;
  auto [type, terr] = ast::ResolveExpressionType(path.scope, value);
  if (terr) return exit(terr);
  auto pointer = ast::As<ast::TypePointer>(type);
  if (!pointer) return std::nullopt;
  auto [resolved, rerr] = ast::resolve(path.scope, pointer->Type, ast::kAliasesAndVariadic);
  if (rerr) return exit(rerr);
  auto cls = ast::As<ast::TypeStruct>(resolved);
  if (!cls || cls->IsInterface()) return std::nullopt;
  auto [classes, cerr] = ClassesOfObjectsFrom(path, cls, type);
  if (cerr) return exit(cerr);
  if (classes.size() == 1 && classes.front()->Compare(cls.raw()) == 0) return std::nullopt;
  path.entryPoint = item->Parent;
  bool feasible = false;
  for (const auto& of : classes) {
    auto ofType = ast::Ref<ast::Type>(ast::MakeNode<ast::TypePointer>(ast::MakeNode<ast::TypeReference>(of->Name)));
    PathRef split = e.clonePath(path);
    e.addConstraint(*split, ast::MakeNode<ast::ExpressionIsType>(value, ofType));
    auto sat = e.isPathSAT(split.get());
    if (sat.err) return exit(sat.err);
    if (!sat.sat) continue;
    ast::Ref<ast::Expression> element = value;
    if (of->Compare(cls.raw()) != 0) {
      auto [part, perr] = of->ExpressionSuperTypeAccess(split->scope, ast::MakeNode<ast::ExpressionCast>(value, ofType), cls);
      if (perr) return exit(perr);
      if (!part) return exit(NewInternalError(ErrUnsupportedAccess, ast::Ref<ast::Node>(value)));
      element = part;
    }
    split->Cover(node, NodeCoverageTrue);
    HandUp(split->entryPoint, ast::MakeNode<ast::ExpressionSelect>(element, node->Selector));
    e.addPath(split);
    feasible = true;
  }
  if (feasible) return exit();
  // Only an object of a class the path never made is left (an input's field): its part
  // of the class is not known, and a guess would be asserted.
  auto sat = e.isPathSAT(&path);
  if (sat.err || !sat.sat) return exit(sat.err);
  auto problem = std::make_shared<Problem>();
  problem->Err = ErrUnsupportedObjectOfUnmadeClass;
  problem->Severity = ProblemSeverityUnsupported;
  auto [range, lerr] = rangeOfNode(path, node);
  if (!lerr && range.Start != ast::location::NoFileLocation) {
    problem->File = range.Start.File;
    problem->Location = range;
  }
  return exit(problem);
}

}  // namespace

HandlerResult handleExpressionSelect(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                     const ast::Ref<ast::ExpressionSelect>& node) {
  if (auto next = NextOperand(item, {node->Element})) return *next;
  if (item->Phase != 1) return handlerUnknownPhase(node);
  auto values = Values(item, 1);
  if (!values) return InternalErrorOf(ErrMalformedData, node);
  const auto& value = values->front();
  auto [type, terr] = ast::ResolveExpressionType(path.scope, value);
  if (terr) return handlerError(terr);
  switch (type ? type->KindOf() : ast::NodeKind::Nil) {
    case ast::NodeKind::Nil: return InternalErrorOf(ErrUnknownTypeKind, node);
    case ast::NodeKind::TypeEnum: e.addConstraint(path, Not(IsNil(value))); break;
    case ast::NodeKind::TypePointer:
      if (!SelectsPartOfObject(node->Selector)) {
        PruneResult check = checkExpressionForNilDereferenceProblem(e, path, item, node, value);
        if (check.err) return handlerError(check.err);
        if (check.prunePath) return {flowKindExit, nullptr, nullptr};
      }
      break;
    case ast::NodeKind::TypeStruct:
      if (ast::As<ast::TypeStruct>(type)->IsInterface()) return InternalErrorOf(ErrUnknownTypeKind, type);
      break;
    default: return InternalErrorOf(ErrUnknownTypeKind, type);
  }
  auto [element, err] = ObjectSeenThroughItsClass(path, value);
  if (err) return handlerError(err);
  if (auto split = SplitByClassOfObject(e, path, item, node, element)) return *split;
  auto select = ast::MakeNode<ast::ExpressionSelect>();
  select->Element = element;
  select->Selector = node->Selector;
  return Rebuilt(path, item, node, select);
}

HandlerResult handleExpressionFieldValue(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                         const ast::Ref<ast::ExpressionFieldValue>& node) {
  if (auto next = NextOperand(item, {node->Value})) return *next;
  if (item->Phase != 1) return handlerUnknownPhase(node);
  auto values = Values(item, 1);
  if (!values) return InternalErrorOf(ErrMalformedData, node);
  return Rebuilt(path, item, node, ast::MakeNode<ast::ExpressionFieldValue>(node->Field, values->front()));
}

HandlerResult handleExpressionKeyValue(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                       const ast::Ref<ast::ExpressionKeyValue>& node) {
  if (auto next = NextOperand(item, {node->Key, node->Value})) return *next;
  if (item->Phase != 2) return handlerUnknownPhase(node);
  auto values = Values(item, 2);
  if (!values) return InternalErrorOf(ErrMalformedData, node);
  return Rebuilt(path, item, node, ast::MakeNode<ast::ExpressionKeyValue>((*values)[0], (*values)[1]));
}

HandlerResult handleExpressionIndexOf(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                      const ast::Ref<ast::ExpressionIndexOf>& node) {
  switch (item->Phase) {
    case 0: item->Phase = 1; return handlerEvaluate(node->Element, item);
    case 1: item->Phase = node->Offset ? 2 : 3; return handlerEvaluate(node->Search, item);
    case 2: item->Phase = 3; return handlerEvaluate(node->Offset, item);
    case 3: break;
    default: return handlerUnknownPhase(node);
  }
  std::size_t n = node->Offset ? 3 : 2;
  auto values = Values(item, n);
  if (!values) return InternalErrorOf(ErrMalformedData, node);
  auto indexOf = ast::MakeNode<ast::ExpressionIndexOf>();
  indexOf->Element = (*values)[0];
  indexOf->Search = (*values)[1];
  if (node->Offset) indexOf->Offset = (*values)[2];
  return Rebuilt(path, item, node, indexOf);
}

HandlerResult handleExpressionReplace(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                      const ast::Ref<ast::ExpressionReplace>& node) {
  if (auto next = NextOperand(item, {node->Element, node->Old, node->New, node->Count})) return *next;
  if (item->Phase != 4) return handlerUnknownPhase(node);
  auto values = Values(item, 4);
  if (!values) return InternalErrorOf(ErrMalformedData, node);
  auto replace = ast::MakeNode<ast::ExpressionReplace>();
  replace->Element = (*values)[0];
  replace->Old = (*values)[1];
  replace->New = (*values)[2];
  replace->Count = (*values)[3];
  return Rebuilt(path, item, node, replace);
}

HandlerResult handleExpressionSlice(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                    const ast::Ref<ast::ExpressionSlice>& node) {
  if (auto next = NextOperand(item, {node->Element, node->Begin, node->End})) return *next;
  if (item->Phase != 3) return handlerUnknownPhase(node);
  auto values = Values(item, 3);
  if (!values) return InternalErrorOf(ErrMalformedData, node);
  const auto& [text, begin, end] = std::tie((*values)[0], (*values)[1], (*values)[2]);
  ResolvedElement resolved = resolveExpression(path, text);
  if (resolved.err) return handlerError(resolved.err);
  auto string = ast::As<ast::TypePrimitive>(resolved.elementType);
  if (!string) return InternalErrorOf(ErrUnsupportedType, text);
  auto [indexType, ierr] = string->StringSize();
  if (ierr) return handlerError(ierr);
  TemporaryResult b = path.AddTemporary("slice-begin", begin);
  if (b.err) return handlerError(NewInternalError(b.err, ast::Ref<ast::Node>(node)));
  TemporaryResult en = path.AddTemporary("slice-end", end);
  if (en.err) return handlerError(NewInternalError(en.err, ast::Ref<ast::Node>(node)));
  auto bin = [](const char* op, ast::Ref<ast::Expression> x, ast::Ref<ast::Expression> y) {
    return ast::MakeNode<ast::ExpressionBinary>(op, std::move(x), std::move(y));
  };
  auto inRange = bin("&&",
                     bin("&&", bin("<=", ast::MakeNode<ast::Literal>(indexType, "0"), b.expression),
                         bin("<=", en.expression, ast::MakeNode<ast::ExpressionUnary>("len", resolved.element))),
                     bin("<=", b.expression, en.expression));
  if (Error err = handleOutOfRange(e, path, node, inRange)) return handlerError(err);
  auto slice = ast::MakeNode<ast::ExpressionSlice>();
  slice->Element = text;
  slice->Begin = b.expression;
  slice->End = en.expression;
  return Rebuilt(path, item, node, slice);
}

}  // namespace kelvatrix::symbolicexecution
