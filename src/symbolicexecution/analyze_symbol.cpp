// The symbol set-up: the first path of a function with its inputs declared, its
// static initializers in front of the body, its coverage goals and its flow graph.

#include "language/registry.h"
#include "log/log.h"
#include "model/ast/type_resolve.h"
#include "model/ast/zero_value.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "symbolicexecution/analyze.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/handle_declarations.h"
#include "symbolicexecution/receiver_construction.h"
#include "symbolicexecution/smtlibv2_script.h"
#include "symbolicexecution/static_initializers.h"

namespace kelvatrix::symbolicexecution {

namespace {

// Records which globals the static initializers assigned, for the test's inputs.
Error RecordInitializedGlobals(Path& path) {
  // Must run right after the initializers and before the function's body, as an assignment made by
  // the body would otherwise count as an initialization.
  InitializedGlobals initialized;
  for (const auto& [name, type] : path.parameters.Globals) {
    auto ssa = path.FormulaVariableName(name);
    if (ssa.err) return ssa.err;
    // The index rises with assignments: a global still at index 0 is as it was declared and is
    // left out, while one at index 1 or above is recorded with its current name.
    if (indexOfSSAVariableName(ssa.name) != 0) initialized[name] = ssa.name;
  }
  path.SetStash(kStashInitializedGlobals, initialized);
  return nullptr;
}

// The body every path runs: the static initializers first, when there are any.
std::pair<ast::Ref<ast::Statement>, Error> BodyWithStaticInitializers(ast::Scope& scope,
                                                                       const ast::Ref<ast::Function>& fn) {
  StaticInitializerVisits visits;
  auto statics = relevantStaticInitializersForFunctionRecursive(scope, fn, visits);
  if (statics.err) return {nullptr, statics.err};
  // Returns the function's own body node, not a copy; WithBeforeTheFunctionsBody compares the
  // pointers to tell whether initializers were added.
  if (statics.statements.empty()) return {fn->Body, nullptr};
  std::vector<ast::Ref<ast::Statement>> list;
  bool debug = log::IsLevelDebug();
  if (debug) list.push_back(ast::MakeNode<SMTComment>("Static initializers begin here."));
  for (auto& s : statics.statements) list.push_back(std::move(s));
  list.push_back(ast::MakeNode<Callback>(&RecordInitializedGlobals));
  if (debug) list.push_back(ast::MakeNode<SMTComment>("Static initializers end here."));
  // The function's body has to stay the last entry, because WithBeforeTheFunctionsBody inserts
  // right before the last one.
  list.push_back(fn->Body);
  auto block = ast::MakeNode<ast::StatementBlock>();
  block->List = std::move(list);
  return {block, nullptr};
}

// The body with `statement` right before the function's own body: after the static
// initializers, when there are any.
ast::Ref<ast::Statement> WithBeforeTheFunctionsBody(const ast::Ref<ast::Statement>& body, const ast::Ref<ast::Function>& fn,
                                                    const ast::Ref<ast::Statement>& statement) {
  std::vector<ast::Ref<ast::Statement>> list;
  auto block = ast::As<ast::StatementBlock>(body);
  // A different node than the function's own body means the block built for the initializers. The
  // own body may be a block as well, but must not be opened up.
  if (body.raw() != fn->Body.raw() && block && block->List && !block->List->empty()) {
    list = *block->List;
    // Works on a copy of the list, so `body` stays as it is: [init, record, body] becomes [init,
    // record, statement, body].
    list.insert(list.end() - 1, statement);
  } else {
    list = {statement, body};
  }
  return ast::MakeNode<ast::StatementBlock>(std::move(list));
}

}  // namespace

Error handleSymbol(kelvatrixExecution& e, ast::Scope& scope, const model::AnalyzeSymbol& analyzeSymbol) {
  e.symbol = analyzeSymbol.Symbol;
  const model::Symbol& symbol = *analyzeSymbol.Symbol;
  if (symbol.File) e.languageAdapter = language::AdapterWithLanguage(model::language::Language(symbol.File->Language));

  // The path gets a clone of the scope, and the lookups and declarations below go through
  // `path->scope`, not through the caller's scope.
  PathRef path = Path::NewPath(scope.Clone());

  auto [types, terr] = symbol.SortedTypeDeclarations(path->scope);
  if (terr) return terr;
  for (const auto& t : types) {
    if (Error err = coverage::initNodeCoverageOfType(e.State, e.coverageSeeding, path->scope, t)) return err;
  }

  ast::Ref<ast::Function> fn = symbol.Function;
  // A function found in the scope takes precedence over the symbol's own; a failed lookup is no
  // error and keeps the symbol's.
  if (auto found = path->scope.GetFunctionByName(nullptr, symbol.Function->Name); !found.err && found.function) {
    fn = found.function;
  }
  e.function = fn;
  if (Error err = path->Call(fn, ast::location::NoFileRange)) return err;

  if (fn->Receiver) {
    // A receiver without a name still needs one for its declaration.
    std::string name = fn->Receiver->Name.empty() ? "@R" : fn->Receiver->Name;
    auto receiver = createDeclaration(e, *path, name, fn->Receiver->Type, nullptr);
    if (receiver.err) PanicWithError(receiver.err);
    path->parameters.SetReceiver(receiver.value);
  }
  if (fn->Parameters) {
    for (const auto& parameter : *fn->Parameters) {
      // The resolved type serves just to find out whether the parameter is an interface; the
      // declaration below uses the type as written.
      auto [resolved, rerr] = ast::resolve(path->scope, parameter->Type, ast::kPointersAndVariadic);
      if (rerr) return rerr;
      // An interface parameter is a mock, also an instance of a generic interface
      // (List<Integer>), which the translator gives through a pointer.
      ast::Ref<ast::TypeStruct> s = ast::As<ast::TypeStruct>(resolved);
      if (!s && resolved && ast::IsA<ast::TypeGenericInstance>(*resolved)) {
        auto split = ast::ResolveGenericInstanceAndStruct(path->scope, resolved);
        if (split.err) return split.err;
        s = split.structure;
      }
      auto declared = createDeclaration(e, *path, parameter->Name, parameter->Type, nullptr);
      if (declared.err) return declared.err;
      // Added in declaration order, and before the mock that refers to the same variable.
      path->parameters.AddArgument(declared.value);
      if (s && s->IsInterface()) {
        auto v = ast::As<ast::Variable>(declared.value);
        if (!v) return NewInternalError(ErrUnsupportedType, ast::Ref<ast::Node>(declared.value));
        if (Error err = path->parameters.AddMockForArgument(path->scope, v)) return err;
      }
    }
  }
  if (fn->Returns) {
    for (const auto& result : *fn->Returns) {
      // Unnamed results cannot be read by the body, so they need no variable; named ones start
      // with the zero value of their type.
      if (result->Name.empty()) continue;
      auto [zero, zerr] = ast::ZeroValue(path->scope, result->Type);
      if (zerr) return zerr;
      auto declared = createDeclaration(e, *path, result->Name, result->Type, zero);
      if (declared.err) return declared.err;
    }
  }

  auto [body, berr] = BodyWithStaticInitializers(path->scope, fn);
  if (berr) return berr;
  // Without initializers this is the function's own body, which is null for a function that has
  // none.
  if (!body) return NewInternalError(ErrStatementBlockIsNil, ast::Ref<ast::Node>(fn));
  if (Error err = coverage::initNodeCoverages(e.State, e.coverageSeeding, path->scope, body, true)) return err;

  auto graph = ast::flow::ConstructControlFlowGraph(path->scope, body, fn, ast::flow::DynamicAnalysisMode);
  if (graph.err || !graph.graph) {
    // A missing flow graph does not fail the set-up; the flag tells the rest of the engine to do
    // without it.
    e.isControlFlowAnalysisSupported = false;
    log::Debugf("Construction of control flow graph unsuccessful for symbol %q", fn->Name);
  } else {
    e.controlFlowGraph = std::move(graph.graph);
    e.isControlFlowAnalysisSupported = true;
    for (const auto& n : graph.unreachable) {
      // No path can reach these nodes, so they count as covered and leave the pending goals;
      // otherwise they would stay open to the end. This has to follow the seeding of the body's
      // coverage above.
      e.State.SetNodeCoverage(n, coverage::NodeCoverageFullyCovered);
      e.State.DeletePendingCoverage(n.raw());
    }
  }

  // The checks of the receiver and the object arguments come after the static
  // initializers, which their constructors may read; they are no goal of the
  // function's coverage.
  auto [receiverCheck, cerr] = ReceiverConstructionCheck(path->scope, *fn, fieldsSetByReflection(e));
  if (cerr) return cerr;
  auto [argumentChecks, aerr] = ArgumentConstructionChecks(path->scope, *fn);
  if (aerr) return aerr;
  // Null when neither check exists, the one that exists, or a block with the receiver's check
  // before the arguments'.
  ast::Ref<ast::Statement> check = receiverCheck;
  if (argumentChecks) {
    check = receiverCheck ? ast::MakeNode<ast::StatementBlock>(std::vector<ast::Ref<ast::Statement>>{receiverCheck, argumentChecks})
                          : argumentChecks;
  }
  ast::Ref<ast::Statement> entry = body;
  if (check) {
    if (Error err = coverage::initNodeCoverages(e.State, e.coverageSeeding, path->scope, check, false)) return err;
    entry = WithBeforeTheFunctionsBody(body, fn, check);
    // The wrapping block is made after the coverage was seeded, so it gets its own entry here.
    e.State.SetNodeCoverage(entry, coverage::NodeCoverageTrue);
  }
  path->entryPoint = std::make_shared<PathItem>(entry, nullptr);
  e.metrics->Path.Generated = 1;
  // Comes last, since the path needs its entry point, inputs and coverage goals before a scheduler
  // may pick it.
  e.addPath(path);
  return nullptr;
}

}  // namespace kelvatrix::symbolicexecution
