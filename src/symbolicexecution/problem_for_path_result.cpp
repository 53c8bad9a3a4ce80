/*
 * Turns the result of a path into a problem to report, with a message, a severity, a category and
 * a location. problemForPathResult takes the message from the kind's fixed text or from the
 * exception's JSON. It then picks a location from the exception's origin, the call stack or the
 * result itself. Except for exceptions, UserLocation afterwards moves a location outside the
 * project's source tree to a call made from inside it. The scope's stack must therefore still be
 * the one the path ended with.
 */
#include "symbolicexecution/problem_for_path_result.h"

#include <string>
#include <string_view>
#include <vector>

#include "model/ast/json.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "symbolicexecution/errors.h"
#include "reflect/record.h"

namespace kelvatrix::symbolicexecution {

namespace location = model::ast::location;

const reflect::Type* ReflectType(reflect::Tag<PathResultKind>) {
  static const reflect::Type* t = reflect::NewNamedScalar<PathResultKind>("symbolicexecution", "PathResultKind");
  return t;
}

const reflect::Type* PathResult::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<PathResult>("symbolicexecution", "PathResult")
                                      .Field<&PathResult::Kind>("Kind")
                                      .Field<&PathResult::ProblemLocation>("ProblemLocation")
                                      .Build();
  return t;
}

namespace {

// The runtime-exception text of a kind; empty for the kinds without a fixed text.
std::string_view MessageOfKind(PathResultKind kind) {
  switch (kind) {
    case PathResultKindAssertViolation: return RuntimeExceptionAssertionViolation;
    case PathResultKindAssumeViolation: return RuntimeExceptionAssumptionViolation;
    case PathResultKindDivisionByZero: return RuntimeExceptionDivideByZero;
    case PathResultKindIndexOutOfRange: return RuntimeExceptionIndexOutOfRange;
    case PathResultKindLengthOutOfRange: return RuntimeExceptionLengthOutOfRange;
    case PathResultKindNilDereference: return RuntimeExceptionNilDereference;
    case PathResultKindOverflowAddition: return RuntimeExceptionOverflowAddition;
    case PathResultKindOverflowDivision: return RuntimeExceptionOverflowDivision;
    case PathResultKindOverflowMultiplication: return RuntimeExceptionOverflowMultiplication;
    case PathResultKindOverflowNegation: return RuntimeExceptionOverflowNegation;
    case PathResultKindOverflowSubtraction: return RuntimeExceptionOverflowSubtraction;
    case PathResultKindNilMapAssignment: return RuntimeExceptionNilMapAssignment;
    case PathResultKindNegativeShiftAmount: return RuntimeExceptionNegativeShiftAmount;
    // problemForPathResult reports a kind with empty text as unknown, so a new kind needs a case
    // here or one of its own there.
    default: return {};
  }
}

// A frame without a function does not count as runtime and ends the skipping in
// TraceOutsideRuntime.
bool InRuntimeClass(const ast::StackEntry& e) {
  return e.Function && ast::PathToSymbol(e.Function->Name) == kRuntimeClassName;
}

// The call stack innermost first, without the leading frames of the runtime class
// (unless every frame is one of them).
std::vector<ast::StackEntry> TraceOutsideRuntime(const ast::Scope& scope) {
  std::vector<ast::StackEntry> trace = scope.StackTrace(nullptr);
  std::size_t first = 0;
  while (first < trace.size() && InRuntimeClass(trace[first])) ++first;
  if (first == trace.size()) return trace;
  return std::vector<ast::StackEntry>(trace.begin() + static_cast<std::ptrdiff_t>(first), trace.end());
}

}  // namespace

namespace {

// The directory that holds the source tree of a file of `function`: its directory
// without the package's path ("src/main/java/" for com/acme/Bag.java). A library's
// files lie below another root than the project's.
std::string SourceRoot(const std::string& file, const ast::Ref<ast::Function>& function) {
  // A file name without a slash gives an empty directory.
  std::string dir = file.substr(0, file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
  // Without a function, or with an empty package, this is at most "/", and the directory is kept
  // whole.
  const std::string package = function ? ast::SymbolPackage(function->Name) + "/" : std::string();
  // The package must start at a path segment: com/acme/ is cut from src/com/acme/ but not from
  // src/xcom/acme/. The size comparison comes first because equal sizes would make the index below
  // wrap around.
  if (package.size() > 1 && dir.ends_with(package) &&
      (dir.size() == package.size() || dir[dir.size() - package.size() - 1] == '/')) {
    dir.resize(dir.size() - package.size());
  }
  return dir;
}

}  // namespace

// Compares source roots to tell whether a location lies in the project's tree. If it does not, the
// innermost call from that tree takes its place; if there is no such call, the location comes back
// unchanged.
location::FileRange UserLocation(const ast::Scope& scope, const ast::Ref<ast::Function>& function,
                                 const location::FileRange& where) {
  const auto& stack = scope.Stack;
  // Each frame's call location lies in the frame before it: the first one named is in
  // the explored function's file.
  std::string userRoot;
  // Starts at 1 because the file of a call belongs to the function one frame further out. An empty
  // root counts as not found, and the search goes on inwards.
  for (std::size_t i = 1; i < stack.size() && userRoot.empty(); ++i) {
    if (!stack[i].CallLocation.Start.File.empty()) userRoot = SourceRoot(stack[i].CallLocation.Start.File, stack[i - 1].Function);
  }
  if (userRoot.empty() || where.Start.File.empty() || SourceRoot(where.Start.File, function) == userRoot) return where;
  // The innermost call made from a file of the project's source tree.
  for (std::size_t i = stack.size(); i-- > 1;) {
    // With three frames i is 2, then 1; frame 0 has no caller to take a function from.
    const location::FileRange& call = stack[i].CallLocation;
    if (call.Start.Line > 0 && SourceRoot(call.Start.File, stack[i - 1].Function) == userRoot) return call;
  }
  return where;
}

// Returns either a problem or an error, never both. An OK result, an exception kind without its
// exception and a kind without a text are errors.
PathResultProblem problemForPathResult(Path& path, const PathResult& result,
                                       const ast::Ref<ast::Expression>& exception) {
  std::string message;
  switch (result.Kind) {
    case PathResultKindOK:
      return {nullptr, NewInternalError(ErrNoProblemForPathResult, result)};
    case PathResultKindException: {
      if (!exception) return {nullptr, NewInternalError(ErrArgumentIsNil, result)};
      auto json = ast::MarshalNodeJSON(exception.raw());
      if (json.err) return {nullptr, NewInternalError(json.err, ast::Ref<ast::Node>(exception))};
      message = json.bytes;
      break;
    }
    default: {
      std::string_view text = MessageOfKind(result.Kind);
      if (text.empty()) return {nullptr, NewInternalError(ErrUnknownPathResult, result)};
      message = std::string(text);
    }
  }

  // Stays unset if none of the branches below finds a location; the problem is still made. The
  // first branch depends on whether an exception was passed, not on the kind.
  location::FileRange where;
  if (exception) {
    if (path.parameters.ExceptionOrigin) where = path.parameters.ExceptionOrigin->CallLocation;
  } else if (!result.ProblemLocation.Start.IsValid() || result.Kind == PathResultKindAssertViolation ||
             result.Kind == PathResultKindAssumeViolation) {
    // Assert and assume violations take this branch even with a valid location of their own, so
    // they are reported where the runtime class was called and not inside it.
    auto trace = TraceOutsideRuntime(path.scope);
    // Line or column 0 marks a call location that was not set, as an outermost frame may have.
    if (!trace.empty() && trace.front().CallLocation.Start.Line != 0 &&
        trace.front().CallLocation.Start.Column != 0) {
      where = trace.front().CallLocation;
    }
  } else {
    // The result's own location is first mapped by the scope, and a failure there ends the call
    // without a problem.
    auto [range, err] = path.scope.FileRangeInCurrentPackage(result.ProblemLocation);
    if (err) return {nullptr, err};
    where = range;
  }

  // The innermost frame's function supplies the package that SourceRoot cuts from the file's
  // directory. An exception keeps the call location of its origin.
  if (!exception) where = UserLocation(path.scope, path.scope.Stack.empty() ? nullptr : path.scope.Stack.back().Function, where);
  auto problem = std::make_shared<model::AnalyzeProblem>();
  problem->Message = message;
  problem->Severity = ProblemSeverityCritical;
  problem->Category = ProblemCategoryAnalysisResultDynamic;
  problem->File = where.Start.File;
  problem->Location = where;
  return {problem, nullptr};
}

}  // namespace kelvatrix::symbolicexecution
