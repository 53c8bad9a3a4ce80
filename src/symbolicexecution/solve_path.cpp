// Solving a finished path into a test: the solver model read back by name into the
// test's inputs and outputs, with two passes of preferred values.

#include <cstdlib>
#include <set>
#include <string>

#include "fmt/sprintf.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/errors/problem.h"
#include "model/ast/type_relations.h"
#include "parser/smtlibv2/string_literal.h"
#include "symbolicexecution/analyze.h"
#include "symbolicexecution/argument_outputs.h"
#include "symbolicexecution/engine_limits.h"
#include "symbolicexecution/entry_type_arguments.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/execution.h"
#include "symbolicexecution/nondeterministic_decisions.h"
#include "symbolicexecution/preferred_values.h"
#include "symbolicexecution/problem_for_path_result.h"
#include "symbolicexecution/receiver_construction.h"
#include "symbolicexecution/smtlibv2_expression.h"
#include "symbolicexecution/smtlibv2_script.h"

namespace kelvatrix::symbolicexecution {

namespace {

using Values = std::map<std::string, parser::Item>;

// Wraps `child` so that the error tells which solver name failed. `raw` is the solver's own item,
// left empty by callers that found no value in the model.
Error CannotParseLiteral(const std::string& name, reflect::Any raw, Error child) {
  return NewCompoundError(NewError(fmt::Sprintf("cannot parse literal for %q", name)), std::move(raw), std::move(child));
}

// Reads one input or output by its solver name.
ExpressionResult ReadValue(Path& path, const std::string& name, const ast::Ref<ast::Type>& type,
                           const SolveSMTLibv2Result& model) {
  auto it = model.values.find(name);
  // A name the model lacks is an internal error; no default is put in its place, as that value
  // need not satisfy the path's constraints.
  if (it == model.values.end()) return {nullptr, CannotParseLiteral(name, {}, NewInternalError(ErrMissingValue, name))};
  auto r = parseSMTLibv2Constant(path, name, type, it->second, model.definitions);
  // A value the model cannot write in a test ends the path with its problem.
  if (AsProblem(r.err)) return {nullptr, r.err};
  if (r.err) return {nullptr, CannotParseLiteral(name, it->second, r.err)};
  return {r.value, nullptr};
}

// An input other than the mock itself that holds a mocked argument (an object whose
// field the model made that mock) would be written before the mock, or as another
// object: the path gets no test.
Error HeldMockInInput(Path& path, const ast::Ref<ast::Expression>& input) {
  if (!input) return nullptr;
  // Mocks are compared by node address, so an equal but separate object does not count as the
  // mock.
  std::set<const ast::Node*> mocks;
  for (const auto& argument : path.parameters.MockedArguments()) {
    MockLookup mock = path.parameters.GetMock(path.scope, argument);
    if (mock.err) return mock.err;
    if (mock.mock) mocks.insert(mock.mock.raw());
  }
  bool held = false;
  (void)input->Walk(nullptr, false, [&](ast::Scope*, ast::Node& n) -> ast::WalkAnswer {
    if (mocks.contains(&n)) held = true;
    return {!held, nullptr};
  });
  if (!held) return nullptr;
  // The problem is returned as an error, so callers pass it up like a failure and AsProblem can
  // still tell it apart.
  auto problem = std::make_shared<Problem>();
  problem->Err = ErrMockHeldByInput;
  problem->Severity = ProblemSeverityUnsupported;
  return problem;
}

// Whether a string of the answer holds a character above U+FFFF, which no UTF-16
// code unit holds.
bool HoldsCharacterBeyondCodeUnits(const SolveSMTLibv2Result& model) {
  // Items nest to an unknown depth, so a work list replaces recursion. The order of visiting does
  // not matter for a yes or no answer.
  std::vector<const parser::Item*> pending;
  for (const auto* items : {&model.values, &model.definitions}) {
    for (const auto& [name, item] : *items) pending.push_back(&item);
  }
  while (!pending.empty()) {
    const parser::Item* item = pending.back();
    pending.pop_back();
    if (item->IsText()) {
      const std::string& text = item->Text();
      // Text that does not open with a quote is a symbol or a number and cannot hold a string
      // character.
      if (!text.empty() && text.front() == '"' && parser::SMTLibv2LiteralHoldsCodeAbove(text, 0xFFFF)) return true;
      continue;
    }
    for (const auto& element : item->Items()) pending.push_back(&element);
  }
  return false;
}

// The position of a result named "@o_<i>".
std::optional<std::size_t> ResultPosition(const std::string& name) {
  // Reads the digits after the last underscore: "@o_12" gives 1, then 1 * 10 + 2 = 12. A name
  // without an underscore, with nothing after it or with a non-digit there has no position.
  auto underscore = name.rfind('_');
  if (underscore == std::string::npos || underscore + 1 >= name.size()) return std::nullopt;
  std::size_t pos = 0;
  for (std::size_t i = underscore + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    pos = pos * 10 + static_cast<std::size_t>(name[i] - '0');
    // Testing the cap after each digit keeps `pos` small enough that the multiplication cannot
    // overflow, however long the digit string is.
    if (pos > (1u << 20)) return std::nullopt;
  }
  return pos;
}

// Makes a fresh variable, so that a preference can be stated for a given version name without
// touching the declared parameter or global.
ast::Ref<ast::Variable> VariableNamed(const std::string& name, const ast::Ref<ast::Type>& type) {
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = name;
  v->Type = type;
  return v;
}

// Keeps the path's preferred values as they were when the guard was made.
struct OptimizationsRestorer {
  Path& path;
  // Must stay declared after `path`, because members are initialized in declaration order and this
  // initializer reads it.
  std::size_t count = path.Optimizations().size();
  // Runs on every way out of the scope, error returns included, and pops down to the old count so
  // that preferences set by a caller stay.
  ~OptimizationsRestorer() {
    while (path.Optimizations().size() > count) path.popOptimization();
  }
};

// Declared ahead because the two functions call each other: a stub may return another mock, whose
// calls need filling in turn.
Error FillMockSlot(Path& path, const ast::Ref<ast::Variable>& v, const SolveSMTLibv2Result& model,
                   const std::string& mockedName, ast::Ref<ast::Expression>& slot, bool result);

// Writes the model's values into the recorded calls of the mock, in place. The solver variables of
// a call are found by the address of its node and matched to its arguments and results by
// position. A mock without recorded calls is left as it is. `mockedName` serves error messages.
Error FillMock(Path& path, const ast::Ref<ast::Mock>& mock, const std::string& mockedName,
               const SolveSMTLibv2Result& model) {
  if (!mock->Calls) return nullptr;
  for (const auto& call : *mock->Calls) {
    const auto* args = path.parameters.MockVariablesArguments().Find(call.raw());
    const auto* results = path.parameters.MockVariablesReturnArguments().Find(call.raw());
    if (!args || !results) return NewInternalError(ErrMissingValue, ast::Ref<ast::Node>(call));
    std::size_t nargs = call->Arguments ? call->Arguments->size() : 0;
    std::size_t nresults = call->ReturnArguments ? call->ReturnArguments->size() : 0;
    // The loops below index the variables and the call's slots with the same `i`, so the lengths
    // must agree first.
    if (args->size() != nargs || results->size() != nresults) {
      return NewInternalError(ErrMalformedData, ast::Ref<ast::Node>(call));
    }
    for (std::size_t i = 0; i < nargs; ++i) {
      if (Error err = FillMockSlot(path, (*args)[i], model, mockedName, (*call->Arguments)[i], false)) return err;
    }
    for (std::size_t i = 0; i < nresults; ++i) {
      if (Error err = FillMockSlot(path, (*results)[i], model, mockedName, (*call->ReturnArguments)[i], true)) {
        return err;
      }
    }
  }
  return nullptr;
}

// Fills one argument or result of a recorded call. Interface types never reach the model lookup:
// an argument becomes an empty composite of its type, a result becomes a mock of its own. Other
// types are parsed from the model. `slot` is written only on success.
Error FillMockSlot(Path& path, const ast::Ref<ast::Variable>& v, const SolveSMTLibv2Result& model,
                   const std::string& mockedName, ast::Ref<ast::Expression>& slot, bool result) {
  auto [isInterface, ierr] = ast::IsInterface(path.scope, v->Type);
  if (ierr) return ierr;
  if (isInterface) {
    if (!result) {
      slot = ast::MakeNode<ast::LiteralComposite>(v->Type, std::nullopt);
      return nullptr;
    }
    auto inner = path.parameters.GetMock(path.scope, v);
    if (inner.err) return inner.err;
    if (!inner.mock) return NewInternalError(ErrUnsupportedNode, ast::Ref<ast::Node>(v->Type));
    // The outer `mockedName` is handed down, so a failure deep in nested mocks is still reported
    // under the outermost one.
    if (Error err = FillMock(path, inner.mock, mockedName, model)) return err;
    slot = inner.mock;
    return nullptr;
  }
  auto it = model.values.find(v->Name);
  if (it == model.values.end()) return CannotParseLiteral(mockedName, {}, NewInternalError(ErrMissingValue, v->Name));
  auto r = parseSMTLibv2Constant(path, v->Name, v->Type, it->second, model.definitions);
  // Passed on unwrapped, so that callers see the problem itself and not a parse failure around it.
  if (AsProblem(r.err)) return r.err;
  if (r.err) return CannotParseLiteral(mockedName, it->second, r.err);
  // A stub's result is an input of the test too.
  if (Error held = HeldMockInInput(path, r.value)) return held;
  slot = r.value;
  return nullptr;
}

// The receiver's value with the mocks of its injected fields in their places, their
// calls filled from the model.
ExpressionResult WithReceiverFieldMocks(Path& path, const ast::Ref<ast::Expression>& receiver,
                                        const SolveSMTLibv2Result& model) {
  // The receiver must have the form "&" applied to a composite literal, since there is no other
  // place to put field values. Another shape, a nil receiver included, is malformed data.
  auto address = ast::As<ast::ExpressionUnary>(receiver);
  auto object = address && address->Operator == "&" ? ast::As<ast::LiteralComposite>(address->X) : nullptr;
  if (!object) return {nullptr, NewInternalError(ErrMalformedData, ast::Ref<ast::Node>(receiver))};
  // Works on a copy of the list, so the expression read from the model keeps its own values.
  std::vector<ast::Ref<ast::Expression>> values = object->Values.value_or(std::vector<ast::Ref<ast::Expression>>{});
  for (const auto& [field, variable] : path.parameters.ReceiverFieldMocks()) {
    MockLookup mock = path.parameters.GetMock(path.scope, variable);
    if (mock.err) return {nullptr, mock.err};
    if (!mock.mock) return {nullptr, NewInternalError(ErrMissingValue, field)};
    if (Error err = FillMock(path, mock.mock, variable->Name, model)) return {nullptr, err};
    auto placed = ast::MakeNode<ast::ExpressionFieldValue>(field, mock.mock);
    // Replaces the field's value where the model gave one and appends it otherwise, so placing a
    // mock adds no second entry for the field. With a mock for `m`, `&T{a: 1, m: nil}` keeps `a`
    // and gets the mock at `m`, while `&T{a: 1}` gains an entry for `m` at the end.
    auto at = std::find_if(values.begin(), values.end(), [&](const ast::Ref<ast::Expression>& v) {
      auto f = ast::As<ast::ExpressionFieldValue>(v);
      return f && f->Field == field;
    });
    if (at != values.end()) {
      *at = placed;
    } else {
      values.push_back(placed);
    }
  }
  auto copy = ast::MakeNode<ast::LiteralComposite>(object->Type, std::move(values));
  return {ast::MakeNode<ast::ExpressionUnary>("&", copy), nullptr};
}

}  // namespace

// Gives callers outside the unnamed namespace access to FillMock, with the argument's own name as
// the label in errors.
Error setMockValuesFromSolution(Path& path, const ast::Ref<ast::Mock>& mock, const ast::Ref<ast::Variable>& variable,
                                const SolveSMTLibv2Result& model) {
  return FillMock(path, mock, variable->Name, model);
}

namespace {

// The version of the receiver `name` a test starts from: the one its constructor's
// values made, where the path made them, else `name` itself.
std::string ReceiverAsBuilt(const Path& path, const std::string& name) {
  auto constructed = ConstructedReceiverVersion(path);
  const std::string base = nameOfSSAVariableName(name);
  // A constructed version at or above the path's version count was not made on this path. With 5
  // versions, constructed version 2 is used, but constructed version 5 falls back to `name`.
  if (!constructed || *constructed >= path.SSACount(base)) return name;
  return ssaVariableName(base, *constructed);
}

// `values` without a list means that no argument changed; on an error it is unset as well.
struct ArgumentsAfter {
  ast::List<ast::Ref<ast::Expression>> values;
  Error err;
};

// What a path that returns leaves in the objects and arrays the test passed, one entry
// per argument (none where it is unchanged), or no list where it changed none.
ArgumentsAfter ArgumentsAfterTheCall(Path& path, const model::ProjectTestData& inputs, const SolveSMTLibv2Result& model) {
  const auto& arguments = path.parameters.Arguments;
  // Arguments, inputs and output names are read with one index below, so a missing or shorter
  // input list gives no answer at all.
  if (!arguments || !inputs.Arguments || inputs.Arguments->size() != arguments->size()) return {};
  const std::vector<std::string> names = ArgumentOutputNames(path);
  std::vector<ast::Ref<ast::Expression>> after(arguments->size());
  bool changed = false;
  for (std::size_t i = 0; i < arguments->size(); ++i) {
    const auto& before = (*inputs.Arguments)[i];
    // Skips arguments without an output name and those passed as nil, which have no object whose
    // contents could change.
    if (names[i].empty() || !before || ast::IsA<ast::Nil>(*before)) continue;
    auto out = ReadValue(path, names[i], (*arguments)[i]->Type, model);
    if (out.err) return {std::nullopt, out.err};
    // Compares by structure, so an object read back with equal contents counts as unchanged. If
    // just the second of three arguments changed, the list is null, the new value, null.
    if (!out.value || ast::CompareNodes(out.value.raw(), before.raw()) == 0) continue;
    after[i] = out.value;
    changed = true;
  }
  if (!changed) return {};
  return {std::move(after), nullptr};
}

}  // namespace

// Turns one path into a test with the preferences it holds at this moment: script, solver call,
// then inputs, outputs and problems read from the model by name. Nothing is sent and the path is
// not closed; that is left to solvePathAndSendTest. A path without a model comes back as
// ErrPathIsUNSAT, which callers must tell apart from real failures.
TestResult kelvatrixExecution::solvePathDirectly(Path* pathPtr, const PathResult& givenResult) {
  if (pathPtr == nullptr) PanicWithError(ErrPathIsEmpty);
  Path& path = *pathPtr;
  log::Debugf("Path(%s).solvePathDirectly", PathIdentity(&path));
  // A constraint known false on the path (an index check of a constant index) leaves
  // no model to ask for.
  if (path.HoldsFalseConstraint()) return {nullptr, ErrPathIsUNSAT};
  auto script = SMTLibv2(path, {});
  if (script.err) return {nullptr, script.err};
  SolveSMTLibv2Result model = solveSMTLibv2(path, script.text);
  if (model.err) return {nullptr, model.err};
  // The character check needs a model, so an unsatisfiable first answer goes straight on to the
  // test for it below.
  if (model.sat && path.unicodeCharacters && !path.boundedCharacters && HoldsCharacterBeyondCodeUnits(model)) {
    // The solver's Unicode characters reach beyond Java's code units; bounding every
    // string slows it down many times, so only a path whose answer went beyond
    // is solved again with the bound.
    log::Debugf("Path(%s): a string beyond UTF-16 code units, solved again with bounded strings", PathIdentity(&path));
    // The flag stays on the path, so a later solve of it, such as the second pass of solvePath, is
    // bounded from the start and skips this retry.
    path.boundedCharacters = true;
    script = SMTLibv2(path, {});
    if (script.err) return {nullptr, script.err};
    model = solveSMTLibv2(path, script.text);
    if (model.err) return {nullptr, model.err};
  }
  // Checked after the retry, because the bounded script may have no model even though the
  // unbounded one had.
  if (!model.sat) return {nullptr, ErrPathIsUNSAT};

  // A copy, because an exception found in the model changes the kind below.
  PathResult result = givenResult;
  Parameters& params = path.parameters;
  model::ProjectTestData inputs, outputs;
  if (function && function->TypeParameters && !function->TypeParameters->empty()) {
    inputs.TypeArguments.emplace();
    for (const auto& tp : *function->TypeParameters) inputs.TypeArguments->push_back(EntryTypeArgument(*tp));
  }
  // Sized by the declared results, so a position for which the model has no value stays null and
  // the others keep their places.
  std::size_t declaredResults = function && function->Returns ? function->Returns->size() : 0;
  std::vector<ast::Ref<ast::Expression>> results(declaredResults);

  if (const auto& receiver = params.Receiver) {
    std::string base = nameOfSSAVariableName(receiver->Name);
    uint64_t count = ReceiverVersionCount(path, base);
    // The test starts from the receiver its constructor built, not from versions the path made
    // later.
    const std::string inputName = ReceiverAsBuilt(path, receiver->Name);
    const uint64_t inputIndex = indexOfSSAVariableName(inputName);
    auto in = ReadValue(path, inputName, receiver->Type, model);
    if (in.err) return {nullptr, in.err};
    inputs.Receiver = in.value;
    if (!params.ReceiverFieldMocks().empty()) {
      auto withMocks = WithReceiverFieldMocks(path, in.value, model);
      if (withMocks.err) return {nullptr, withMocks.err};
      inputs.Receiver = withMocks.value;
    }
    // Runs after the field mocks are in place, so a mocked argument is found in the receiver
    // exactly as the test will write it.
    if (Error held = HeldMockInInput(path, inputs.Receiver)) return {nullptr, held};
    // Only a pointer receiver shows its changes to the caller, and only if a version after the
    // input exists. With 3 versions and input index 0, version 2 is read as the output; with input
    // index 2, 2 + 1 < 3 fails and no output is recorded.
    if (ast::As<ast::TypePointer>(receiver->Type) && count > 0 && inputIndex + 1 < count) {
      auto out = ReadValue(path, ssaVariableName(base, count - 1), receiver->Type, model);
      if (out.err) return {nullptr, out.err};
      outputs.Receiver = out.value;
    }
  }

  if (params.Arguments && !params.Arguments->empty()) {
    inputs.Arguments.emplace();
    for (const auto& argument : *params.Arguments) {
      auto mock = params.GetMock(path.scope, argument);
      if (mock.err) return {nullptr, mock.err};
      // A mocked argument goes in as the mock itself and skips the held-mock check, which would
      // otherwise find the mock in its own place.
      if (mock.mock) {
        if (Error err = setMockValuesFromSolution(path, mock.mock, argument, model)) return {nullptr, err};
        inputs.Arguments->push_back(mock.mock);
        continue;
      }
      auto in = ReadValue(path, argument->Name, argument->Type, model);
      if (in.err) return {nullptr, in.err};
      if (Error held = HeldMockInInput(path, in.value)) return {nullptr, held};
      inputs.Arguments->push_back(in.value);
    }
  }

  bool anyResult = false;
  ast::Ref<ast::Expression> exception;
  // Results and exceptions are found by prefix, since the path may end with or without them. Other
  // names are passed over here; inputs, receiver and globals are looked up by name.
  for (const auto& [name, raw] : model.values) {
    if (name.rfind("@o", 0) == 0) {
      auto pos = ResultPosition(name);
      std::size_t returns = params.Returns ? params.Returns->size() : 0;
      // `params.Returns` supplies the type and `results` takes the value, so the position must lie
      // within both.
      if (!pos || *pos >= returns || *pos >= results.size()) return {nullptr, NewInternalError(ErrMalformedData, name)};
      const auto& declaration = (*params.Returns)[*pos];
      ast::Ref<ast::Type> type = declaration->Type && !declaration->Type->empty() ? declaration->Type->front() : nullptr;
      auto r = parseSMTLibv2Constant(path, name, type, raw, model.definitions);
      if (r.err) return {nullptr, NewCompoundError(r.err, name, nullptr)};
      results[*pos] = r.value;
      anyResult = true;
    } else if (name.rfind("@x", 0) == 0) {
      if (!params.Exception) return {nullptr, NewInternalError(ErrMalformedData, name)};
      auto [type, terr] = params.Exception->ExpressionType(path.scope);
      if (terr) return {nullptr, terr};
      // A bare named type is wrapped as a pointer to a reference to it, so the thrown value is
      // parsed as a pointer and not as the plain object.
      if (auto named = ast::As<ast::TypeNamed>(type)) {
        type = ast::MakeNode<ast::TypePointer>(ast::MakeNode<ast::TypeReference>(named->TypeName()));
      }
      auto r = parseSMTLibv2Constant(path, name, type, raw, model.definitions);
      if (r.err) return {nullptr, NewCompoundError(r.err, name, nullptr)};
      exception = r.value;
      // An exception value in the model overrides the kind the caller gave, so this loop must
      // finish before the kind is tested below.
      result.Kind = PathResultKindException;
    }
  }
  // Without a result in the model the list stays unset, which differs from a list of null entries.
  if (anyResult) outputs.ReturnArguments = results;
  // Argument changes are recorded for a normal return alone; a path that ends in an exception or
  // another problem gets none.
  if (result.Kind == PathResultKindOK) {
    auto after = ArgumentsAfterTheCall(path, inputs, model);
    if (after.err) return {nullptr, after.err};
    outputs.Arguments = std::move(after.values);
  }

  if (!params.Globals.empty()) {
    const InitializedGlobals* initialized = nullptr;
    // The stash may be absent, and `initialized` then stays null; a stash that holds another type
    // is malformed data.
    if (const reflect::Any* stash = path.Stash(kStashInitializedGlobals)) {
      initialized = stash->As<InitializedGlobals>();
      if (!initialized) return {nullptr, NewInternalError(ErrMalformedData, *stash)};
    }
    std::map<std::string, ast::Ref<ast::Expression>> in, out;
    for (const auto& [name, type] : params.Globals) {
      GlobalVersions versions = TestGlobalVersions(path, name, initialized);
      if (versions.err) return {nullptr, versions.err};
      // Such globals are neither an input nor an output of the test.
      if (versions.NotTheTests()) continue;
      auto value = ReadValue(path, versions.first, type, model);
      if (value.err) return {nullptr, value.err};
      if (Error held = HeldMockInInput(path, value.value)) return {nullptr, held};
      in[name] = value.value;
      // The first version is the test's input; the last one becomes an expected output only if the
      // path changed the global.
      if (versions.changed) {
        auto changed = ReadValue(path, versions.last, type, model);
        if (changed.err) return {nullptr, changed.err};
        out[name] = changed.value;
      }
    }
    if (!in.empty()) inputs.Globals = std::move(in);
    if (!out.empty()) outputs.Globals = std::move(out);
  }

  auto test = std::make_shared<model::ProjectTest>();
  test->Symbol = symbol;
  test->Data = std::move(inputs);
  test->Result = std::make_shared<model::ProjectTestResult>();
  test->Result->Data = std::move(outputs);
  test->SetMetric("projectTestIsNondeterministic", path.isNondeterministic ? "true" : "false");
  if (result.Kind != PathResultKindOK) {
    // `exception` is null unless the model held an exception value, since a path can also end
    // badly in other ways.
    auto problem = problemForPathResult(path, result, exception);
    if (problem.err) return {nullptr, problem.err};
    test->Result->Problems.push_back(problem.problem);
    // The inputs alone lead to this end: a test may expect it whatever Random gives.
    if (path.isNondeterministic && DecisionsIgnoreNondeterministicResults(path)) {
      test->SetMetric("projectTestEndIsDeterministic", "true");
    }
  }
  return {test, nullptr};
}

// Solves in two passes. The first prefers values chosen from the types alone; the second states
// preferences from the values the first one found. `refine`, when given, is asked between them and
// may decline the second solver call. Failure of the second pass usually leaves the first test
// standing. The path's preferences are back as they were on return.
TestResult kelvatrixExecution::solvePath(Path& path, const PathResult& result, const std::function<bool()>& refine) {
  OptimizationsRestorer restore{path};
  Parameters& params = path.parameters;

  // Mocked arguments get their values through their recorded calls, so both passes leave them
  // without a preference.
  auto unmocked = [&](const ast::Ref<ast::Variable>& argument) -> std::pair<bool, Error> {
    auto mock = params.GetMock(path.scope, argument);
    return {!mock.mock, mock.err};
  };
  if (params.Arguments) {
    for (const auto& argument : *params.Arguments) {
      auto [plain, err] = unmocked(argument);
      if (err) return {nullptr, err};
      if (!plain) continue;
      // The value is null because nothing has been solved yet; the preference rests on the type.
      if (Error e = optimizePrimitive(path, VariableNamed(argument->Name, argument->Type), argument->Type, nullptr)) {
        return {nullptr, e};
      }
    }
  }
  for (const auto& [name, type] : params.Globals) {
    // Version 0 is the global as it was before the path assigned it.
    if (Error e = optimizePrimitive(path, VariableNamed(ssaVariableName(name, 0), type), type, nullptr)) {
      return {nullptr, e};
    }
  }

  // The first-pass preferences are popped right after this solve, so the second pass does not
  // carry both sets.
  TestResult first = solvePathDirectly(&path, result);
  if (first.err) return first;
  while (path.Optimizations().size() > restore.count) path.popOptimization();

  bool hasArguments = params.Arguments && !params.Arguments->empty();
  // Without arguments, globals or a receiver there are no values to improve, so a second solver
  // call would gain nothing.
  if (!hasArguments && params.Globals.empty() && !params.Receiver) return first;
  if (refine && !refine()) return first;

  const model::ProjectTestData& data = first.test->Data;
  if (params.Receiver) {
    // Must name the same receiver version that solvePathDirectly reads as input, or the preference
    // would shape a different version from the one in the test.
    if (Error e = optimize(path, ReceiverAsBuilt(path, params.Receiver->Name), params.Receiver->Type, data.Receiver)) {
      return {nullptr, e};
    }
  }
  if (hasArguments) {
    for (std::size_t i = 0; i < params.Arguments->size(); ++i) {
      const auto& argument = (*params.Arguments)[i];
      auto [plain, err] = unmocked(argument);
      if (err) return {nullptr, err};
      if (!plain) continue;
      // Null where the first test has no value at this position.
      ast::Ref<ast::Expression> value =
          data.Arguments && i < data.Arguments->size() ? (*data.Arguments)[i] : ast::Ref<ast::Expression>();
      if (Error e = optimize(path, argument->Name, argument->Type, value)) return {nullptr, e};
    }
  }
  for (const auto& [name, type] : params.Globals) {
    ast::Ref<ast::Expression> value;
    if (data.Globals) {
      // A global missing from the first test, for example one skipped as not the test's own,
      // leaves `value` null.
      if (auto it = data.Globals->find(name); it != data.Globals->end()) value = it->second;
    }
    // An array the test leaves to the class initializer (a constant table) has no
    // elements to prefer.
    if (!value) {
      auto [resolved, rerr] = ast::resolve(path.scope, type, ast::kAliasesAndVariadic);
      if (rerr) return {nullptr, rerr};
      if (ast::As<ast::TypeArray>(resolved)) continue;
    }
    if (Error e = optimize(path, ssaVariableName(name, 0), type, value)) return {nullptr, e};
  }
  // No preference was added, so the solver would be asked the same question again.
  if (path.Optimizations().size() == restore.count) return first;

  TestResult second = solvePathDirectly(&path, result);
  if (!second.err) return second;
  // Preferences can make a solvable path unsolvable, which says nothing about the path itself.
  // ErrPathIsUNSAT and non-fatal errors therefore fall back to the first test; other fatal errors
  // are returned.
  if (ContainsError(second.err, ErrPathIsUNSAT) || !IsFatalError(second.err)) {
    log::Debugf("Cannot optimize path %s: %s", PathIdentity(&path), second.err->Text());
    return first;
  }
  return second;
}

// Answers whether the path can be taken, not whether a test was sent: a path that covers nothing
// new is closed and still gives true. An unsatisfiable path is a plain false without an error,
// while other solver failures come back in the error.
SatResult kelvatrixExecution::solvePathAndSendTest(Path& path, const PathResult& result, bool partial) {
  if (ExecutionSolverShortcuts.load() && !addsCoverage(path)) {
    // A path that covers nothing new gives no test: whether it can be taken is all its
    // callers learn, and a script found satisfiable before answers that without a model.
    SatResult sat = isPathSAT(&path);
    if (sat.err || !sat.sat) return sat;
    (void)updateCoverage(path);
    closePath(path, metrics::PathClosedReasonTestCovered);
    log::Debugf("Test.ignore.no_new_coverage: path %s, not solved", PathIdentity(&path));
    return {true, nullptr};
  }
  // A test that covers nothing new is dropped: no second model query for it.
  TestResult solved = solvePath(path, result, [&] { return !ExecutionSolverShortcuts.load() || addsCoverage(path); });
  if (solved.err) {
    // Turns the error form of "no model" into the ordinary answer false.
    if (ContainsError(solved.err, ErrPathIsUNSAT)) {
      closePath(path, metrics::PathClosedReasonPrunedBySolver);
      return {false, nullptr};
    }
    return {false, solved.err};
  }
  const auto& test = solved.test;
  // Problems met along the path come first, then the one describing its end. The new list replaces
  // the old one after both are gathered.
  std::vector<std::shared_ptr<model::AnalyzeProblem>> problems;
  for (const auto& p : path.Problems()) problems.push_back(std::const_pointer_cast<model::AnalyzeProblem>(p.Problem));
  for (auto& p : test->Result->Problems) problems.push_back(p);
  test->Result->Problems = std::move(problems);

  // This call records the coverage and decides whether the test is sent; the addsCoverage checks
  // above merely save solver work.
  if (updateCoverage(path)) {
    if (Error err = validateAndSendTest(path, test, partial)) return {false, err};
  } else {
    closePath(path, metrics::PathClosedReasonTestCovered);
    if (log::IsLevelDebug()) log::Debugf("Test.ignore.no_new_coverage: %s", fmt::Sprintf("%# v", *test));
  }
  return {true, nullptr};
}

}  // namespace kelvatrix::symbolicexecution
