/*
 * Turns names into solver symbol atoms and back. The simple-symbol test decides whether a name
 * goes out bare or between bars. The checked entry point first refuses names that even bars cannot
 * hold, then shares the quoting of the unchecked one. Reading a name back strips the bars, so both
 * forms yield the same name.
 */
#include "symbolicexecution/smtlibv2_symbol.h"

#include <array>
#include <cstring>

#include "model/errors/internal_error.h"

namespace kelvatrix::symbolicexecution {

const Error ErrUnquotableSymbol = NewError("name cannot be written as a solver symbol");

namespace {

bool isSymbolCharacter(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also matches the terminating zero of its list, so a zero byte is ruled out first.
  return c != 0 && std::strchr("~!@$%^&*_-+=<>.?/", c) != nullptr;
}

// Words that the solver does not take as bare names ("_" and "as" fail declarations,
// the others are reserved by the language and would be read as keywords).
bool isReservedWord(std::string_view name) {
  static constexpr std::array<std::string_view, 13> reserved = {
      "!", "_", "as", "BINARY", "DECIMAL", "exists", "HEXADECIMAL", "forall", "let", "match", "NUMERAL", "par",
      "STRING"};
  for (std::string_view r : reserved) {
    if (name == r) return true;
  }
  return false;
}

}  // namespace

bool IsSMTLibv2SimpleSymbol(std::string_view name) {
  // The empty check comes first because it guards the read of name[0].
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (unsigned char c : name) {
    if (!isSymbolCharacter(c)) return false;
  }
  return !isReservedWord(name);
}

model::smtlib::Term SMTLibv2SymbolOf(std::string_view name) {
  if (IsSMTLibv2SimpleSymbol(name)) return model::smtlib::Atom(std::string(name));
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted += '|';
  quoted += name;
  quoted += '|';
  return model::smtlib::Atom(std::move(quoted));
}

SMTLibv2SymbolResult SMTLibv2Symbol(std::string_view name) {
  // A bar inside would end the quoted symbol early: a|b would become |a|b|.
  if (name.empty() || name.find_first_of("|\\") != std::string_view::npos) {
    return {{}, NewInternalError(ErrUnquotableSymbol, std::string(name))};
  }
  return {SMTLibv2SymbolOf(name), nullptr};
}

std::string SMTLibv2SymbolName(const model::smtlib::Term& symbol) {
  const std::string& text = symbol.Value();
  // The size check keeps a lone bar from counting as both the opening and the closing one.
  if (text.size() >= 2 && text.front() == '|' && text.back() == '|') return text.substr(1, text.size() - 2);
  return text;
}

}  // namespace kelvatrix::symbolicexecution
