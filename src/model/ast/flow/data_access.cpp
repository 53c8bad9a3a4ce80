/*
 * Remembers for each name whether it was last read or written, so that a caller can ask if the
 * latest access was a read. A tree node is turned into its name, the name is passed through the
 * aliases, and the entry is stored or looked up under the result. All of this uses the innermost
 * level alone: after `Push`, earlier accesses and aliases are out of sight until `Pop` drops the
 * new level.
 */
#include "model/ast/flow/data_access.h"

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast::flow {

std::pair<std::string, Error> extractIdentifier(const Ref<Node>& node) {
  if (Ref<Identifier> i = As<Identifier>(node)) return {i->Name, nullptr};
  if (Ref<Variable> v = As<Variable>(node)) return {v->Name, nullptr};
  return {"", NewInternalError(ErrUnsupportedASTNode, node)};
}

DataAccess::DataAccess() : scopes(1) {}

void DataAccess::Push() { scopes.emplace_back(); }

void DataAccess::Pop() {
  // One level must remain, since the other methods use `scopes.back()` unchecked.
  if (scopes.size() <= 1) PanicWith("cannot remove last scope level");
  scopes.pop_back();
}

// The levels hold their maps by value, so the copy is deep.
DataAccess DataAccess::Clone() const { return *this; }

// Follows a single alias step: with `a` to `b` and `b` to `c`, `a` gives `b`. The reference may be
// to the argument itself, so it must not outlive it.
const std::string& DataAccess::resolve(const std::string& identifier) const {
  const auto& aliases = scopes.back().aliasToIdentifier;
  auto it = aliases.find(identifier);
  return it == aliases.end() ? identifier : it->second;
}

void DataAccess::setLastAccess(const std::string& identifier, accessKind access) {
  std::string id = resolve(identifier);
  scopes.back().lastAccess[id] = access;
}

accessKind DataAccess::getLastAccess(const std::string& identifier) const {
  const auto& last = scopes.back().lastAccess;
  auto it = last.find(resolve(identifier));
  // A name without an entry counts as not read.
  return it == last.end() ? accessKindNone : it->second;
}

Error DataAccess::Read(Scope*, const Ref<Node>& node) {
  auto [id, err] = extractIdentifier(node);
  if (err) return err;
  setLastAccess(id, accessKindRead);
  return nullptr;
}

Error DataAccess::Write(Scope*, const Ref<Node>& node) {
  auto [id, err] = extractIdentifier(node);
  if (err) return err;
  setLastAccess(id, accessKindWrite);
  return nullptr;
}

std::pair<bool, Error> DataAccess::IsLastAccessRead(Scope*, const Ref<Node>& node) const {
  auto [id, err] = extractIdentifier(node);
  if (err) return {false, err};
  return {getLastAccess(id) == accessKindRead, nullptr};
}

void DataAccess::RegisterAlias(const std::string& alias, const std::string& identifier) {
  scopes.back().aliasToIdentifier[alias] = identifier;
}

}  // namespace kelvatrix::model::ast::flow
