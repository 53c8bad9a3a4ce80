#include "symbolicexecution/nondeterministic_decisions.h"

#include <set>
#include <string>

#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

namespace {

// The base the temporaries of nondeterministic results are named from.
std::string ResultBase() { return "@t_" + std::string(kNondeterministicResult); }

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '@' ||
         c == '!' || c == '/' || c == '$' || c == '.';
}

// Whether `text` names `name` (not merely a longer name that begins with it).
bool Names(const std::string& text, const std::string& name, bool prefix) {
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const bool startsName = at == 0 || !IsNameCharacter(text[at - 1]);
    const std::size_t end = at + name.size();
    if (startsName && (prefix || end == text.size() || !IsNameCharacter(text[end]))) return true;
  }
  return false;
}

// Whether the text of a constraint reads a name of `tainted` or a nondeterministic
// result. The engine's own nodes take no walk; their text names what they refer to.
bool ReadsTainted(const std::string& text, const std::set<std::string>& tainted) {
  if (Names(text, ResultBase(), true)) return true;
  for (const auto& name : tainted) {
    if (Names(text, name, false)) return true;
  }
  return false;
}

}  // namespace

bool DecisionsIgnoreNondeterministicResults(const Path& path) {
  // Names declared from a nondeterministic result carry it on; anything else the
  // path holds is a decision.
  std::set<std::string> tainted;
  for (const auto& constraint : path.Constraints()) {
    if (!constraint) continue;
    std::string text = constraint->String();
    if (auto d = ast::As<ast::StatementDeclaration>(constraint); d && d->Name) {
      if (ReadsTainted(text, tainted)) tainted.insert(d->Name->begin(), d->Name->end());
      continue;
    }
    if (ReadsTainted(text, tainted)) return false;
  }
  return true;
}

}  // namespace kelvatrix::symbolicexecution
