/*
 * Builds the text of solver commands. A builder puts its operator and arguments into one List, and
 * Command formats that term and closes it with a line feed, so a script is made by joining the
 * returned strings in order. Comment writes its line directly, without a term.
 */
#include "model/smtlib/commands.h"

#include "model/errors/catalogue.h"
#include "model/errors/panic.h"
#include "model/smtlib/formatter.h"
#include "model/smtlib/operators.h"

namespace kelvatrix::model::smtlib {

using detail::Ops;

std::string Command(const Term& t) {
  Formatter f;
  f.FormatTerm(t);
  f.WriteString("\n");
  return f.String();
}

std::string Assert(const Term& x) { return Command(List({Ops().assert_, x})); }
// A negative weight is written as one atom, such as -2, and not as the application (- 2).
std::string AssertSoft(const Term& x, long long weight) {
  return Command(List({Ops().assertSoft, x, Ops().weight, Atom(std::to_string(weight))}));
}
std::string DeclareConstant(const Term& name, const Term& typ) {
  return Command(List({Ops().declareConst, name, typ}));
}
std::string DeclareDatatypes(const Term& dataTypes, const Term& constructors) {
  return Command(List({Ops().declareDatatypes, dataTypes, constructors}));
}
std::string DeclareFunction(const Term& name, const Term& parameterSorts, const Term& typ) {
  return Command(List({Ops().declareFun, name, parameterSorts, typ}));
}
std::string DefineConstant(const Term& name, const Term& typ, const Term& value) {
  return Command(List({Ops().defineConst, name, typ, value}));
}
std::string DefineFunction(const Term& name, const Term& parameters, const Term& typ, const Term& body) {
  return Command(List({Ops().defineFun, name, parameters, typ, body}));
}
std::string DefineFunctionRecursive(const Term& name, const Term& parameters, const Term& typ,
                                    const Term& body) {
  return Command(List({Ops().defineFunRec, name, parameters, typ, body}));
}
// The two lists run in parallel: the first body belongs to the first signature, and so on.
std::string DefineFunctionsRecursive(const Term& signatures, const Term& bodies) {
  return Command(List({Ops().defineFunsRec, signatures, bodies}));
}
std::string GetValue(const std::vector<Term>& xs) {
  // An empty list would print (get-value ()), which SMT-LIB does not allow.
  if (xs.empty()) PanicWithError(ErrUnsupportedOperand);
  return Command(List({Ops().getValue, List(xs)}));
}
std::string Minimize(const Term& x) { return Command(List({Ops().minimize, x})); }
std::string Maximize(const Term& x) { return Command(List({Ops().maximize, x})); }
std::string SetOption(const Term& name, const Term& value) {
  return Command(List({Ops().setOption, name, value}));
}

// The semicolon covers one line only, so the text must not contain a line feed.
std::string Comment(const std::string& text) { return "; " + text + "\n"; }

}  // namespace kelvatrix::model::smtlib
