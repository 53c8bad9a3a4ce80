#pragma once
// The solver scripts of a path: the full script, whose answer carries the values of
// the path's inputs and results and a model, and the satisfiability script. Both are
// built anew for every query from the path's current state, behind the preamble of
// smtlibv2_preamble.h; building registers the types met with the path, numbers the
// pointer constants on from the path's counter and restarts the stash entry of the
// map encoding, and changes nothing else.

#include <string>
#include <vector>

#include "model/ast/nodes.h"
#include "model/errors/error.h"
#include "model/smtlib/term.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {

class Path;

/// The stash key of the values that the static initializers left in globals: a
/// `InitializedGlobals` from a global's name to its SSA name after them.
inline constexpr const char* kStashInitializedGlobals = "initializedGlobals";
using InitializedGlobals = std::map<std::string, std::string>;

/// The versions of a global that a test reads: the one it starts from (version 0, or
/// the one the static initializers left) and the path's last.
struct GlobalVersions {
  std::string first, last;
  bool setByInitializers = false;
  bool changed = false;
  Error err;
  /// Only the initializers set it and the path left it so: no part of the test, neither
  /// asked for nor read (a large table stays out of the answer).
  bool NotTheTests() const { return setByInitializers && !changed; }
};
GlobalVersions TestGlobalVersions(Path& path, const std::string& global, const InitializedGlobals* initialized);

/// The full script. With query variables it asks back exactly those names and leaves
/// out return values, exception value and optimisation goals.
SMTLibv2TextResult SMTLibv2(Path& path, const std::vector<std::string>& queryVariables);
/// The satisfiability script: the path conditions, no model, no values asked back.
SMTLibv2TextResult SATSMTLibv2(Path& path);

/// The script of `SATSMTLibv2` with its addresses counted on from `addressCount`; the
/// path's count is left as it was. Scripts of one count differ only where their
/// constraints do.
SMTLibv2TextResult SATSMTLibv2CountingFrom(Path& path, uint64_t addressCount);

/// Appends the encoding of all path conditions in order.
Error smtLibv2Constraints(Path& path, std::string& out);

/// The texts of one path condition: its commands and the additional constraints its
/// encoding needs beside them.
struct SMTLibv2ConstraintTexts {
  std::string smt;
  std::string additional;
  Error err;
};
/// A declaration gives its declare-const, value, type and size assertions; any other
/// node is asserted as a boolean term.
SMTLibv2ConstraintTexts smtLibv2Constraint(Path& path, const model::ast::Ref<model::ast::Node>& node);

/// Terms, or an error.
struct SMTLibv2TermsResult {
  std::vector<model::smtlib::Term> terms;
  Error err;
};
/// What the full script asks back: the query variables, or else the receiver (and
/// its last version when the path wrote to it through a pointer), the arguments (a
/// mocked one by its mock's variables), the results "@o_<i>", the globals by name
/// (at entry, and their last version when written) and "@x_0".
SMTLibv2TermsResult pathParameters(Path& path, const std::vector<std::string>& queryVariables);
/// `list` with the variables of the calls recorded on `mock` appended; a result of
/// interface type stands for the variables of its own mock.
SMTLibv2TermsResult addMockParameters(Path& path, const model::ast::Ref<model::ast::Mock>& mock,
                                      const model::ast::Ref<model::ast::Variable>& variable,
                                      std::vector<model::smtlib::Term> list);

}  // namespace kelvatrix::symbolicexecution
