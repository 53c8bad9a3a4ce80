#pragma once
// `Parameters`: the part of a path that becomes the test: the solver variables of the
// receiver and the arguments, the returned values, the globals read, the exception the
// path ends with, and the mocks of interface arguments and of the receiver's injected
// fields with the variables of the calls recorded on them.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "symbolicexecution/coverage/state_node_map.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;

/// The variables recorded for the calls on mocks, keyed by the call's entry.
using MockVariables = coverage::NodeIdentityMap<std::vector<ast::Ref<ast::Variable>>, ast::MockEntry>;

/// The mock of a variable, or none, and an error.
struct MockLookup {
  ast::Ref<ast::Mock> mock;
  Error err;
};

class Parameters {
 public:
  /// Empty lists and maps, no receiver and no exception.
  static Parameters NewParameters();
  /// A copy whose lists, maps and mocks are its own; variables, declarations and the
  /// exception are shared (nothing changes them in place).
  Parameters Clone() const;

  /// The receiver: a variable, or a variable reference taken as the variable it names.
  void SetReceiver(const ast::Ref<ast::Expression>& receiver);
  /// Appends an argument (converted like the receiver).
  void AddArgument(const ast::Ref<ast::Expression>& argument);
  /// Registers a new mock without calls for a variable of interface type.
  Error AddMockForArgument(ast::Scope& scope, const ast::Ref<ast::Variable>& variable);
  /// The mock made for a variable of an interface type (also behind pointers).
  MockLookup GetMock(ast::Scope& scope, const ast::Ref<ast::Variable>& variable) const;
  /// The arguments that are mocks, in order: the only mocks with a solver constant of
  /// their own, which a field may hold.
  std::vector<ast::Ref<ast::Variable>> MockedArguments() const;
  /// Records a global read on the path; a name entered already is a programming error.
  void AddGlobal(const std::string& name, const ast::Ref<ast::Type>& type);
  /// Appends a returned value.
  void AddReturnArgument(const ast::Ref<ast::Type>& type, const ast::Ref<ast::Expression>& value);
  /// Drops every returned value (the list becomes absent).
  void ClearReturnArguments();
  /// Sets the exception and where it was thrown; a second one is a programming error.
  void SetException(const ast::Ref<ast::Expression>& exception, std::optional<ast::StackEntry> origin);
  void ClearException();

  /// Registers the mock of a field of the receiver, a variable of interface type that
  /// stands for the object the test gives that field (one the framework fills).
  Error AddReceiverFieldMock(ast::Scope& scope, const std::string& field, const ast::Ref<ast::Variable>& variable);
  /// The variable of the receiver field's mock, or none.
  ast::Ref<ast::Variable> ReceiverFieldMock(const std::string& field) const;
  /// The receiver's mocked fields and their variables, in the order they were made.
  const std::vector<std::pair<std::string, ast::Ref<ast::Variable>>>& ReceiverFieldMocks() const {
    return receiverFieldMocks;
  }

  /// The mocks in the order they were made.
  const coverage::NodeIdentityMap<ast::Ref<ast::Mock>, ast::Variable>& Mocks() const { return mocks; }
  const MockVariables& MockVariablesArguments() const { return mockVariablesArguments; }
  const MockVariables& MockVariablesReturnArguments() const { return mockVariablesReturnArguments; }
  /// Records the variables of a call on a mock (used by the recording of mock calls).
  void recordMockVariables(const ast::Ref<ast::MockEntry>& entry, std::vector<ast::Ref<ast::Variable>> arguments,
                           std::vector<ast::Ref<ast::Variable>> returnArguments);

  ast::Ref<ast::Variable> Receiver;
  ast::List<ast::Ref<ast::Variable>> Arguments;
  ast::List<ast::Ref<ast::StatementDeclaration>> Returns;
  std::map<std::string, ast::Ref<ast::Type>> Globals;
  ast::Ref<ast::Expression> Exception;
  std::optional<ast::StackEntry> ExceptionOrigin;

 private:
  coverage::NodeIdentityMap<ast::Ref<ast::Mock>, ast::Variable> mocks;
  MockVariables mockVariablesArguments;
  MockVariables mockVariablesReturnArguments;
  std::vector<std::pair<std::string, ast::Ref<ast::Variable>>> receiverFieldMocks;
};

}  // namespace kelvatrix::symbolicexecution
