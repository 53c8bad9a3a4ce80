#pragma once
// Commands of a solver script. Each returns the complete text of one command: its
// pretty form at the top level followed by one line feed.

#include <string>
#include <vector>

#include "model/smtlib/operators.h"
#include "model/smtlib/term.h"

namespace kelvatrix::model::smtlib {

/// The top-level text of a term: its pretty form and a line feed.
std::string Command(const Term& t);

/// "(check-sat)" and a line feed.
inline const std::string CheckSat = Command(List({detail::Ops().checkSat}));
/// "(get-model)" and a line feed.
inline const std::string GetModel = Command(List({detail::Ops().getModel}));

std::string Assert(const Term& x);
/// (assert-soft x :weight w), w in decimal.
std::string AssertSoft(const Term& x, long long weight);
std::string DeclareConstant(const Term& name, const Term& typ);
std::string DeclareDatatypes(const Term& dataTypes, const Term& constructors);
/// (declare-fun name (parameter sorts) sort): an uninterpreted function.
std::string DeclareFunction(const Term& name, const Term& parameterSorts, const Term& typ);
std::string DefineConstant(const Term& name, const Term& typ, const Term& value);
std::string DefineFunction(const Term& name, const Term& parameters, const Term& typ, const Term& body);
std::string DefineFunctionRecursive(const Term& name, const Term& parameters, const Term& typ,
                                    const Term& body);
std::string DefineFunctionsRecursive(const Term& signatures, const Term& bodies);
/// (get-value (x1 ... xn)); asking for no term at all is a programming error.
std::string GetValue(const std::vector<Term>& xs);
std::string Minimize(const Term& x);
std::string Maximize(const Term& x);
std::string SetOption(const Term& name, const Term& value);

/// The script line "; " + text + line feed.
std::string Comment(const std::string& text);

}  // namespace kelvatrix::model::smtlib
