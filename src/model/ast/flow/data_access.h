#pragma once
// `DataAccess`: for one explored path, the kind of the last access (read or write) to
// each variable, per scope level. The engine asks it whether a dereference needs a
// new nil check: not when the last access in the current level was a read.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/ast/nodes.h"

namespace kelvatrix::model::ast::flow {

/// The kind of an access; none is what an identifier without a record yields.
enum accessKind : uint32_t {
  accessKindNone = 0,
  accessKindRead = 1,
  accessKindWrite = 2,
};

/// The records of one scope level.
struct scopeLevel {
  /// The last access recorded per identifier in this level.
  std::map<std::string, accessKind> lastAccess;
  /// Names that stand for another identifier in this level.
  std::map<std::string, std::string> aliasToIdentifier;
};

/// The access records of one path; always at least one level, the innermost last.
/// Copies are deep, so a clone shares nothing with its origin.
class DataAccess {
 public:
  DataAccess();

  /// Appends a new innermost level.
  void Push();
  /// Removes the innermost level; removing the last one is a programming error.
  void Pop();
  /// A copy that later changes of either side do not reach.
  DataAccess Clone() const;

  /// Records a read of the identifier or variable `node` in the innermost level.
  Error Read(Scope* scope, const Ref<Node>& node);
  /// Records a write.
  Error Write(Scope* scope, const Ref<Node>& node);
  /// Whether the last access recorded for `node` in the innermost level is a read.
  std::pair<bool, Error> IsLastAccessRead(Scope* scope, const Ref<Node>& node) const;
  /// Lets `alias` stand for `identifier` in the innermost level (not followed further).
  void RegisterAlias(const std::string& alias, const std::string& identifier);

  /// The number of levels.
  std::size_t Levels() const { return scopes.size(); }

 private:
  void setLastAccess(const std::string& identifier, accessKind access);
  accessKind getLastAccess(const std::string& identifier) const;
  const std::string& resolve(const std::string& identifier) const;

  std::vector<scopeLevel> scopes;
};

/// The name behind an identifier or a variable; other nodes are
/// `ErrUnsupportedASTNode` with the node.
std::pair<std::string, Error> extractIdentifier(const Ref<Node>& node);

}  // namespace kelvatrix::model::ast::flow
