#pragma once
// `Scope`: the symbol environment of the syntax tree. A stack of levels, each a map
// from a name to a node, looked up from the innermost level outward, with a marked
// global level and a marked dependency level, the call stack of functions and the rule
// violations recorded while walking.
//
// Clones are cheap: a clone shares every level with its source until one side writes
// into a level, which then gets a private copy (copy-on-write). The engine clones the
// scope with every path it forks.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/ast/location/file_location.h"
#include "model/ast/node.h"
#include "reflect/any.h"

namespace kelvatrix::model::ast {

class Dependency;
class Function;
class Package;
class PackageLoader;
class TypeGenericInstance;
class Variable;

/// Packages by import path.
using SymbolTable = std::map<std::string, Ref<Package>>;

/// A name with its hash, for searching one name through many levels.
struct HashedName {
  std::string_view name;
  std::size_t hash;
  friend bool operator==(const HashedName& a, const std::string& b) { return a.name == b; }
  friend bool operator==(const std::string& a, const HashedName& b) { return a == b.name; }
};

/// Hashes names so that levels can be searched with a `std::string_view`.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  std::size_t operator()(const HashedName& n) const noexcept { return n.hash; }
};
/// A map from names, searchable without copying the name.
template <class T>
using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

/// The maps of one level; shared between clones until one of them writes.
struct ScopeLevelData {
  /// The names declared at this level.
  NameMap<Ref<Node>> Entries;
  /// Functions by their name without overload suffix, in the order entered; present
  /// only when the scope stores overloaded functions.
  std::optional<NameMap<std::vector<Ref<Function>>>> OverloadedFunctions;
  /// How far each lazily loaded package has been explored; dependency level only.
  std::optional<NameMap<int64_t>> exploredDeclarationsIndices;
};

/// One level of a scope. Its maps may be held by clones of the scope as well; while
/// another scope holds them, nothing writes into them in place.
struct ScopeLevel {
  std::shared_ptr<ScopeLevelData> data;

  const ScopeLevelData& Read() const { return *data; }
  /// A private deep copy of the level.
  ScopeLevel Clone() const;
};

/// A level with empty maps; with an overload table when asked.
ScopeLevel NewScopeLevel(bool storeOverloadedFunctions);

/// One entry of the call stack: the called function and where it was called.
struct StackEntry {
  Ref<ast::Function> Function;
  location::FileRange CallLocation;
  /// Set by a function's scope visit: the level count before its first level and
  /// with its call level open, so that its exit closes exactly what it opened; -1 for
  /// entries made otherwise.
  int64_t ScopeLevelAtEntry = -1;
  int64_t CallScopeLevel = -1;
};

/// A function found by name, with the generic instance of its receiver's class.
struct FunctionLookup {
  Ref<Function> function;
  Ref<TypeGenericInstance> effectiveReceiverType;
  Error err;
};

/// The callee of a call's function part: the receiver expression of a method call
/// (null otherwise), the function and the generic instance of the receiver's class.
struct CalleeLookup {
  Ref<Expression> receiver;
  Ref<Function> function;
  Ref<TypeGenericInstance> effectiveReceiverType;
  Error err;
};

/// Where a walk calls a node's scope hooks (for tracing).
enum class ScopeHook { Visit, Exit };

class Scope {
 public:
  /// A scope with one level, which is the global level.
  static Scope NewScope();
  /// The same, with tables of overloaded functions in every level.
  static Scope NewScopeWithOverloadedFunctions();

  Scope(Scope&&) noexcept = default;
  Scope& operator=(Scope&&) noexcept = default;

  /// Appends a new, empty innermost level.
  void Push();
  /// Removes the innermost level; removing the last, the global or the dependency
  /// level is a programming error.
  void Pop();
  /// The number of levels.
  int64_t CurrentScopeLevel() const { return static_cast<int64_t>(Scopes.size()); }
  /// Removes innermost levels until `level` remain, with the crashes of `Pop`.
  void PopToScopeLevel(int64_t level);
  void MarkGlobal();
  void UnmarkGlobal();
  /// Makes the innermost level the dependency level; another level already marked is
  /// a programming error.
  void MarkDependency();
  bool HasDependencyLevel() const { return dependencyIndex >= 0; }
  int64_t GlobalIndex() const { return globalIndex; }
  int64_t DependencyIndex() const { return dependencyIndex; }
  /// Runs `fn` inside a level of its own, which is removed also when `fn` crashes.
  Error Scoped(const std::function<Error()>& fn);

  /// Enters `node` under `name` in the innermost level; a name the level holds is a
  /// programming error.
  void Add(const std::string& name, const Ref<Node>& node);
  /// As `Add`, but an existing entry stays.
  void AddIfNotExists(const std::string& name, const Ref<Node>& node);
  /// Enters into the global level.
  void AddGlobal(const std::string& name, const Ref<Node>& node);
  void AddGlobalIfNotExists(const std::string& name, const Ref<Node>& node);

  /// The innermost entry of `name`; null when no level holds it.
  Ref<Node> Get(std::string_view name) const;
  /// As `Get`, with the index of the level; -1 when absent.
  std::pair<Ref<Node>, int64_t> GetWithScope(std::string_view name) const;
  /// The entry of `name` in the innermost level only.
  Ref<Node> GetLocal(std::string_view name) const;
  /// The entry of `name` in one level.
  Ref<Node> GetFromLevel(std::string_view name, int64_t levelIndex) const;
  /// The type under `name`: another node is `ErrNotAType`, nothing found is an error
  /// of `ErrUnknownType` with the name.
  std::pair<Ref<Type>, Error> GetType(std::string_view name) const;

  /// Replaces the entry of `name` in the innermost level that holds it.
  void Set(const std::string& name, const Ref<Node>& node);
  /// Enters `node` under `name` into the level of that index (0 is the outermost); a
  /// name the level holds is a programming error.
  void AddToLevel(int64_t levelIndex, const std::string& name, const Ref<Node>& node);
  /// Enters or replaces the entry of `name` in exactly the level of that index.
  void SetInLevel(int64_t levelIndex, const std::string& name, const Ref<Node>& node);
  /// Deletes `name` from the innermost level, which must hold it.
  void UnsafeRemoveLocal(const std::string& name);
  /// Deletes `name` from the global level when it is there.
  void UnsafeRemoveGlobalIfExists(const std::string& name);

  /// A scope sharing every level with this one until either writes into it.
  Scope Clone() const;

  // Declarations and packages (scope_declarations.cpp).

  /// Enters every package of the table into the innermost level.
  void AddDeclarations(const SymbolTable& ds);
  /// Enters a declaration and its members into the innermost level.
  void AddDeclaration(const Ref<Declaration>& d);
  /// Whether `name` is bound to an unsupported type or node.
  bool IsUnsupported(std::string_view name) const;
  void addDeclarationsToLevel(int64_t levelIndex, const SymbolTable& ds);
  /// Enters a package: a lazily loadable one under its path, and its declarations
  /// unless the level is the dependency level, where they come on demand.
  void addPackageDeclarationsToLevel(int64_t levelIndex, const Ref<ast::Package>& pkg);
  /// Enters a declaration (not an instance field) and its members, recursively.
  void addDeclarationToLevel(int64_t levelIndex, const Ref<Declaration>& d);
  /// Declares a variable with `v`'s name and its type resolved (a function's
  /// receiver, parameters and named results).
  Error addVariableWithResolveType(const Ref<Variable>& v);

  // The dependency level (scope_dependencies.cpp).

  /// Registers library dependencies with the scope's package loader and enters their
  /// packages that are not lazily loadable; the others load on lookups.
  Error AddDependencies(const std::vector<std::shared_ptr<Dependency>>& dependencies);
  /// The loader's package of that path, entered under it on the dependency level;
  /// null when no dependency provides it or it cannot be read.
  Ref<ast::Package> loadPackage(const std::string& packagePath);
  /// Looks `name` up on one level for the side effect only: a lazily loadable
  /// declaration of that name is entered before the level's maps are inspected.
  void cacheDeclaration(std::string_view name, int64_t levelIndex);

  // The call stack and function lookups (scope_functions.cpp).

  /// Enters a function: a stack entry and a level.
  void Call(const Ref<ast::Function>& function, const location::FileRange& callLocation);
  /// Leaves the innermost function: its level, then its stack entry.
  void Return();
  /// The functions of the stack innermost first, each with the place where it stands.
  std::vector<StackEntry> StackTrace(const location::FileRange* problemLocation) const;
  /// The innermost function; `ErrEmptyStack` without one.
  std::pair<Ref<ast::Function>, Error> Function() const;
  /// The package of the innermost function.
  std::pair<Ref<ast::Package>, Error> Package() const;
  /// The package a function is declared in; null when the scope has none.
  std::pair<Ref<ast::Package>, Error> PackageOfFunction(const Ref<ast::Function>& function) const;
  std::pair<location::FileRange, Error> FileRangeInCurrentPackage(
      const location::CompactFileRange& compactFileRange) const;
  /// A packed range unpacked with the file set of the function's package.
  std::pair<location::FileRange, Error> FileRangeInPackageOfFunction(
      const Ref<ast::Function>& function, const location::CompactFileRange& compactFileRange) const;

  /// The functions filed under an unmangled name in the innermost level that has any;
  /// a scope without overload tables is a programming error.
  std::vector<Ref<ast::Function>> GetFunctionsWithoutMangling(const std::string& name);

  /// The function that `name` denotes, searched through `receiver`'s class, then its
  /// parents depth-first, then its interfaces; null without error when none.
  FunctionLookup GetFunctionByName(const Ref<Type>& receiver, const std::string& name);
  /// The callee of `e` (an identifier, a method selection or a function value); a
  /// selected method that is not found is `ErrUnknownFunction` (scope_callee.cpp).
  CalleeLookup GetFunctionWithEffectiveReceiver(const Ref<Expression>& e);
  /// As `GetFunctionWithEffectiveReceiver`, without the generic instance.
  CalleeLookup GetFunction(const Ref<Expression>& e);
  /// Every overload of a plain name, the receiver's class before its parents (so an
  /// overriding method hides the one it overrides) and then its interfaces.
  std::pair<std::vector<Ref<ast::Function>>, Error> GetFunctionsByNameWithoutMangling(const Ref<Type>& receiver,
                                                                                     const std::string& name);

  /// Whether the levels keep tables of overloaded functions.
  bool StoresOverloadedFunctions() const { return Scopes.front().Read().OverloadedFunctions.has_value(); }

  /// The stack, outermost level first.
  std::vector<ScopeLevel> Scopes;
  /// The call stack, outermost call first.
  std::vector<StackEntry> Stack;
  /// Finds and loads the packages of library dependencies; shared by clones.
  std::shared_ptr<PackageLoader> DependencyLoader;
  /// Rule violations recorded while walking (scope leaks).
  std::vector<Error> Violations;
  /// Called at every scope hook that a walk or a replacement runs (tracing, tests).
  std::function<void(ScopeHook hook, Node& node)> OnHook;

 private:
  Scope() = default;
  Scope(const Scope&) = default;

  void addToLevel(int64_t levelIndex, const std::string& name, const Ref<Node>& node,
                  bool doNotPanicIfExists);
  void removeFromLevel(int64_t levelIndex, const std::string& name, bool panicIfNotExists);
  /// The level's data, copied first when it is shared.
  ScopeLevelData& writable(int64_t levelIndex);
  /// A miss on the dependency level: loads the package the name lies in and enters
  /// its declarations as far as the name's root declaration.
  Ref<Node> getFromDependencyLevel(std::string_view name);
  /// Enters a declaration and its members on the dependency level; entries already
  /// there stay (a type and a package of the same path keep the first).
  void enterOnDependencyLevel(const Ref<Declaration>& d, bool withMembers);

  int64_t globalIndex = -1;
  int64_t dependencyIndex = -1;
};

/// Brings the scope back to `scopeLevelAtEntry` levels; when the count differed and
/// `reportViolation` is set, records an `ErrScopeLeak` violation naming `handledNode`.
void EnsureScopeLevel(Scope& scope, int64_t scopeLevelAtEntry, const reflect::Any& handledNode,
                      bool reportViolation);

}  // namespace kelvatrix::model::ast
