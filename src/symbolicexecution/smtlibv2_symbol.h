#pragma once
// Symbols of solver scripts made from names of the analysed code. Go and Java allow
// names that are no SMT-LIB simple symbols (non-ASCII letters, and type names that
// carry "[", "," or blanks); such names are written between bars, which the solver
// echoes in its answers and the answer reader strips again.

#include <string>
#include <string_view>

#include "model/errors/error.h"
#include "model/smtlib/term.h"

namespace kelvatrix::symbolicexecution {

/// A name holds "|" or "\", which no SMT-LIB symbol can carry.
extern const Error ErrUnquotableSymbol;

/// The symbol atom of a name, or an error.
struct SMTLibv2SymbolResult {
  model::smtlib::Term Symbol;
  Error Err;
};

/// Whether `name` is an SMT-LIB simple symbol the solver takes bare: ASCII letters,
/// digits and "~!@$%^&*_-+=<>.?/", no leading digit, no reserved word.
bool IsSMTLibv2SimpleSymbol(std::string_view name);

/// The atom of `name`: the name itself when it is a simple symbol, else "|name|".
/// An empty name, or one holding "|" or "\", is refused (`ErrUnquotableSymbol` with
/// the name).
SMTLibv2SymbolResult SMTLibv2Symbol(std::string_view name);

/// As `SMTLibv2Symbol` for names built from parts that the script checks where they
/// enter it (declared names, the identifiers and fields of registered types); a name
/// that `SMTLibv2Symbol` refuses comes out quoted as it is, and that script is refused.
model::smtlib::Term SMTLibv2SymbolOf(std::string_view name);

/// The name a symbol atom stands for: its text without the bars of a quoted symbol.
std::string SMTLibv2SymbolName(const model::smtlib::Term& symbol);

}  // namespace kelvatrix::symbolicexecution
