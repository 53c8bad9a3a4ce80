/*
 * Holds what a path records about a function's inputs and outcome: receiver, arguments, globals,
 * return values, exception and the mocks that stand in for interface values. Variables come in as
 * expressions and are reduced to plain variables before they are stored. Receiver, exception, each
 * global and each receiver field mock may be set once, and a repeat panics. Return values and the
 * exception can be cleared and then set again. Cloning gives the copy its own mocks and
 * re-attaches the variables recorded for their calls.
 */
#include "symbolicexecution/parameters.h"

#include "log/log.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/errors.h"

namespace kelvatrix::symbolicexecution {

namespace {

std::string identity(const Parameters* p) { return coverage::IdentityText(p); }

// A variable, or a reference taken as the variable it names.
ast::Ref<ast::Variable> asParameterVariable(const ast::Ref<ast::Expression>& e) {
  // A variable is passed through as the same node, while a reference yields a new node on each
  // call. Code that looks for a variable later therefore has to compare names, as `GetMock` does.
  // Any other expression panics.
  if (auto v = ast::As<ast::Variable>(e)) return v;
  if (auto r = ast::As<VariableReference>(e)) {
    auto v = ast::MakeNode<ast::Variable>();
    v->Name = r->Reference;
    v->Type = r->Type;
    return v;
  }
  PanicWithError(NewCompoundError(ErrNotAVariable, reflect::Any(ast::Ref<ast::Node>(e)), nullptr));
}

[[noreturn]] void alreadyDefined(const std::string& what) {
  PanicWithError(NewCompoundError(ErrPathParameterAlreadyDefined, reflect::Any(what), nullptr));
}

// The interface structure behind a type (pointers and variadic parameters unwrapped),
// or none.
std::pair<ast::Ref<ast::TypeStruct>, Error> interfaceStruct(const ast::Scope& scope, const ast::Ref<ast::Type>& type) {
  auto [t, err] = ast::resolve(scope, type, ast::kPointersAndVariadic);
  if (err) return {nullptr, err};
  auto s = ast::As<ast::TypeStruct>(t);
  // An instance of a generic interface (List<Integer>) is mocked as the interface.
  if (!s && t && ast::IsA<ast::TypeGenericInstance>(*t)) {
    auto split = ast::ResolveGenericInstanceAndStruct(scope, t);
    if (split.err) return {nullptr, split.err};
    s = split.structure;
  }
  if (!s || !s->IsInterface()) return {nullptr, nullptr};
  return {s, nullptr};
}

}  // namespace

// Starts with lists that are present but empty, unlike a default-constructed object, whose lists
// are unset.
Parameters Parameters::NewParameters() {
  Parameters p;
  p.Arguments = std::vector<ast::Ref<ast::Variable>>{};
  p.Returns = std::vector<ast::Ref<ast::StatementDeclaration>>{};
  return p;
}

Parameters Parameters::Clone() const {
  Parameters c;
  c.Receiver = Receiver;
  c.Exception = Exception;
  c.ExceptionOrigin = ExceptionOrigin;
  // An empty list becomes unset in the copy, so readers must treat unset and empty alike.
  // `AddArgument` and `AddReturnArgument` create a missing list on demand.
  if (Arguments && !Arguments->empty()) c.Arguments = Arguments;
  if (Returns && !Returns->empty()) c.Returns = Returns;
  c.Globals = Globals;
  c.receiverFieldMocks = receiverFieldMocks;
  for (const auto& [variable, mock] : mocks) {
    auto copy = mock->Clone();
    c.mocks.Set(variable, copy);
    if (!mock->Calls) continue;
    // Calls of the copy are new entries: the recorded variables move over by position.
    for (std::size_t i = 0; i < mock->Calls->size(); ++i) {
      // The recorded variables are keyed by the entry's own pointer, so the copied entry needs its
      // own record. Matching by position relies on the mock's clone keeping the number and order
      // of its calls, empty slots included.
      const auto& from = (*mock->Calls)[i];
      if (!from) continue;
      const auto& to = (*copy->Calls)[i];
      const auto* args = mockVariablesArguments.Find(from.raw());
      const auto* rets = mockVariablesReturnArguments.Find(from.raw());
      // An entry without a record gets an empty list, so in the copy each call that is present has
      // both records.
      c.mockVariablesArguments.Set(to, args ? *args : std::vector<ast::Ref<ast::Variable>>{});
      c.mockVariablesReturnArguments.Set(to, rets ? *rets : std::vector<ast::Ref<ast::Variable>>{});
    }
  }
  return c;
}

void Parameters::SetReceiver(const ast::Ref<ast::Expression>& receiver) {
  auto v = asParameterVariable(receiver);
  if (log::IsLevelDebug()) {
    log::Debugf("Parameters(%s).Receiver.set(%s, %s)", identity(this), v->Name, ast::NodeText(v->Type.raw()));
  }
  // Checked after the conversion because the panic names the variable; the receiver set first
  // stays in place.
  if (Receiver) alreadyDefined(v->Name);
  Receiver = v;
}

void Parameters::AddArgument(const ast::Ref<ast::Expression>& argument) {
  auto v = asParameterVariable(argument);
  if (log::IsLevelDebug()) {
    log::Debugf("Parameters(%s).Arguments.add(%s, %s)", identity(this), v->Name, ast::NodeText(v->Type.raw()));
  }
  if (!Arguments) Arguments = std::vector<ast::Ref<ast::Variable>>{};
  Arguments->push_back(v);
}

// Refuses a type that is no interface with an error, not a panic. The mock's type carries just the
// name of the resolved structure, so an instance such as List<Integer> is stored under its
// interface's name, which `GetMock` compares later.
Error Parameters::AddMockForArgument(ast::Scope& scope, const ast::Ref<ast::Variable>& variable) {
  auto [isInterface, err] = ast::IsInterface(scope, variable->Type);
  if (err) return err;
  if (!isInterface) return NewInternalError(ErrNotAnInterface, reflect::Any(variable->Type));
  if (log::IsLevelDebug()) {
    log::Debugf("Parameters(%s).Mocks.add(%s, %s)", identity(this), variable->Name,
                ast::NodeText(variable->Type.raw()));
  }
  auto r = ast::ResolveGenericInstanceAndStruct(scope, variable->Type);
  if (r.err) return r.err;
  auto mock = ast::MakeNode<ast::Mock>();
  mock->Type = ast::MakeNode<ast::TypeReference>();
  mock->Type->Name = r.structure->Name;
  mocks.Set(variable, mock);
  return nullptr;
}

Error Parameters::AddReceiverFieldMock(ast::Scope& scope, const std::string& field,
                                       const ast::Ref<ast::Variable>& variable) {
  if (ReceiverFieldMock(field)) alreadyDefined(field);
  // The field is recorded only once its mock exists, so a failure here leaves the list of receiver
  // fields unchanged.
  if (Error err = AddMockForArgument(scope, variable)) return err;
  receiverFieldMocks.emplace_back(field, variable);
  return nullptr;
}

ast::Ref<ast::Variable> Parameters::ReceiverFieldMock(const std::string& field) const {
  for (const auto& [name, variable] : receiverFieldMocks) {
    if (name == field) return variable;
  }
  return nullptr;
}

// Finds a mock by variable name, equal interface structure and mock type name together, since a
// name alone could belong to a variable of another type. No match, or a variable that is no
// interface, gives neither mock nor error; a type that can't be resolved ends the search with its
// error.
MockLookup Parameters::GetMock(ast::Scope& scope, const ast::Ref<ast::Variable>& variable) const {
  auto [wanted, err] = interfaceStruct(scope, variable->Type);
  if (err) return {nullptr, err};
  if (!wanted) return {nullptr, nullptr};
  for (const auto& [v, mock] : mocks) {
    if (v->Name != variable->Name) continue;
    auto [s, e] = interfaceStruct(scope, v->Type);
    if (e) return {nullptr, e};
    if (!s || s->Compare(wanted.get()) != 0) continue;
    if (mock->Type && mock->Type->Name == wanted->Name) return {mock, nullptr};
  }
  return {nullptr, nullptr};
}

// Follows the order of the arguments, not of the mocks, and returns the variable the mock was
// stored under. The inner loop stops at the first name match, so an argument adds at most one
// entry. A mock whose name matches no argument, as a receiver field's may, is left out.
std::vector<ast::Ref<ast::Variable>> Parameters::MockedArguments() const {
  std::vector<ast::Ref<ast::Variable>> out;
  if (!Arguments) return out;
  for (const auto& argument : *Arguments) {
    for (const auto& [v, mock] : mocks) {
      if (v->Name == argument->Name) {
        out.push_back(v);
        break;
      }
    }
  }
  return out;
}

void Parameters::AddGlobal(const std::string& name, const ast::Ref<ast::Type>& type) {
  if (log::IsLevelDebug()) log::Debugf("Parameters(%s).Global.add(%s, %s)", identity(this), name, ast::NodeText(type.raw()));
  if (Globals.contains(name)) alreadyDefined(name);
  Globals.emplace(name, type);
}

void Parameters::AddReturnArgument(const ast::Ref<ast::Type>& type, const ast::Ref<ast::Expression>& value) {
  if (log::IsLevelDebug()) {
    log::Debugf("Parameters(%s).Returns.add(%s, %s)", identity(this), ast::NodeText(type.raw()),
                ast::NodeText(value.raw()));
  }
  auto d = ast::MakeNode<ast::StatementDeclaration>();
  // A return value has no name, so the declaration carries just one type and one value. Returning
  // two values takes two calls and leaves two declarations, in call order.
  d->Name = std::vector<std::string>{};
  d->Type = std::vector<ast::Ref<ast::Type>>{type};
  d->Value = std::vector<ast::Ref<ast::Expression>>{value};
  if (!Returns) Returns = std::vector<ast::Ref<ast::StatementDeclaration>>{};
  Returns->push_back(d);
}

void Parameters::ClearReturnArguments() {
  if (log::IsLevelDebug()) log::Debugf("Parameters(%s).Returns.Clear", identity(this));
  // Leaves the list unset rather than empty; the next `AddReturnArgument` creates it again.
  Returns.reset();
}

void Parameters::SetException(const ast::Ref<ast::Expression>& exception, std::optional<ast::StackEntry> origin) {
  if (log::IsLevelDebug()) log::Debugf("Parameters(%s).Exception.set(%s)", identity(this), ast::NodeText(exception.raw()));
  // A second exception panics unless `ClearException` ran in between. The origin is stored and
  // cleared together with the exception, so it can't outlast the one it belongs to.
  if (Exception) alreadyDefined("exception");
  Exception = exception;
  ExceptionOrigin = std::move(origin);
}

void Parameters::ClearException() {
  if (log::IsLevelDebug()) log::Debugf("Parameters(%s).Exception.Clear", identity(this));
  Exception = nullptr;
  ExceptionOrigin.reset();
}

// Writes both records under the same entry, which is the key `Clone` looks them up by when it
// carries them over to a copied mock.
void Parameters::recordMockVariables(const ast::Ref<ast::MockEntry>& entry,
                                     std::vector<ast::Ref<ast::Variable>> arguments,
                                     std::vector<ast::Ref<ast::Variable>> returnArguments) {
  mockVariablesArguments.Set(entry, std::move(arguments));
  mockVariablesReturnArguments.Set(entry, std::move(returnArguments));
}

}  // namespace kelvatrix::symbolicexecution
