/*
 * Declares each mocked argument of a path as a solver constant and builds equalities that tie
 * other values to those constants. Both steps reduce the argument's type to its interface and
 * derive the symbol from its name in the same way, so an equality refers to the declared constant.
 * Nothing is kept between calls: the arguments are read from the path each time.
 */
#include "symbolicexecution/smtlibv2_mock_constants.h"

#include "model/ast/type_resolve.h"
#include "model/smtlib/commands.h"
#include "model/smtlib/expressions.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/smt_atoms.h"
#include "symbolicexecution/smtlibv2_symbol.h"
#include "symbolicexecution/smtlibv2_type_id.h"
#include "symbolicexecution/smtlibv2_types.h"

namespace kelvatrix::symbolicexecution {

namespace smt = model::smtlib;

namespace {

// The interface a mock's object is of: a generic interface's instance comes as a
// pointer to it.
std::pair<ast::Ref<ast::Type>, Error> mockedInterface(Path& path, const ast::Ref<ast::Type>& type) {
  auto [resolved, err] = ast::resolve(path.scope, type, ast::kAliasesAndVariadic);
  if (err) return {nullptr, err};
  // Only one pointer level is removed; its target is resolved again because it may itself be an
  // alias.
  if (auto pointer = ast::As<ast::TypePointer>(resolved)) return ast::resolve(path.scope, pointer->Type, ast::kAliasesAndVariadic);
  return {resolved, nullptr};
}

// Whether the script's `Any` has a constructor for the type.
bool registered(Path& path, const std::string& id) {
  for (const auto& type : path.TypesSorted()) {
    // Types match by identifier text, so separate nodes of one type count as equal.
    if (type && smtLibv2TypeIDString(type) == id) return true;
  }
  return false;
}

}  // namespace

bool isSMTLibv2MockConstant(const Path& path, const std::string& name) {
  for (const auto& v : path.parameters.MockedArguments()) {
    if (v->Name == name) return true;
  }
  return false;
}

// On an error, `out` keeps what earlier arguments appended.
Error smtLibv2MockConstants(Path& path, std::string& out) {
  std::vector<Term> constants;
  for (const auto& v : path.parameters.MockedArguments()) {
    SMTLibv2SymbolResult name = SMTLibv2Symbol(v->Name);
    if (name.Err) return name.Err;
    auto [interface, err] = mockedInterface(path, v->Type);
    if (err) return err;
    out += smt::DeclareConstant(name.Symbol, SMTPointer);
    out += smt::Assert(smt::List({SMTHasObject, name.Symbol}));
    if (registered(path, smtLibv2TypeIDString(interface))) {
      out += smt::Assert(smtLibv2IsType(interface, smt::List({SMTDereference, name.Symbol})));
    }
    constants.push_back(name.Symbol);
  }
  // SMT-LIB's `distinct` needs at least two terms, so a single mock gets no such assertion.
  if (constants.size() > 1) out += smt::Assert(smt::Distinct(std::move(constants)));
  return nullptr;
}

namespace {

std::vector<ast::Ref<ast::Variable>> mockedArgumentsOf(Path& path, const std::set<std::string>& interfaces) {
  std::vector<ast::Ref<ast::Variable>> out;
  for (const auto& v : path.parameters.MockedArguments()) {
    auto [interface, err] = mockedInterface(path, v->Type);
    // An argument whose type fails to resolve is left out, as no error is returned here.
    if (!err && interfaces.contains(smtLibv2TypeIDString(interface))) out.push_back(v);
  }
  return out;
}

}  // namespace

std::vector<Term> smtLibv2EqualsMockConstant(Path& path, const std::set<std::string>& interfaces, const Term& value) {
  std::vector<Term> out;
  for (const auto& v : mockedArgumentsOf(path, interfaces)) {
    SMTLibv2SymbolResult name = SMTLibv2Symbol(v->Name);
    if (!name.Err) out.push_back(smt::Equals(value, name.Symbol));
  }
  return out;
}

}  // namespace kelvatrix::symbolicexecution
