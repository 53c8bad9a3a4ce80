#pragma once
// The mocked arguments of a path in its solver scripts: each is a constant declared
// before the type-constraint functions, so that an interface field may hold one, and
// stands for the test's mock, an object of the interface's own datatype that is never
// null and no other mock.

#include <set>
#include <string>
#include <vector>

#include "model/errors/error.h"
#include "model/smtlib/term.h"

namespace kelvatrix::symbolicexecution {

class Path;

/// Whether `name` is the constant of a mocked argument, which the preamble declares.
bool isSMTLibv2MockConstant(const Path& path, const std::string& name);

/// Appends the declarations of the mocked arguments and what holds of them.
Error smtLibv2MockConstants(Path& path, std::string& out);

/// The equalities of `value` with each mocked argument whose interface's type
/// identifier is among `interfaces`.
std::vector<model::smtlib::Term> smtLibv2EqualsMockConstant(Path& path, const std::set<std::string>& interfaces,
                                                            const model::smtlib::Term& value);

}  // namespace kelvatrix::symbolicexecution
