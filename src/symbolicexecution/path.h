#pragma once
// `Path`: one execution path of the analysed function under exploration: where it
// continues, the scope with the current version of every variable, the path condition,
// the preferred values, the inputs and outputs of the test it becomes, the types its
// solver script declares, the trail of coverage goals it reached and its metrics.
//
// Forking clones a path, so clones are cheap: the path condition, the coverage trail
// and the preferred values are persistent or shared until written, the scope shares its
// levels copy-on-write, and the version counters and type registry are copied only when
// one side writes after the clone.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/ast/flow/data_access.h"
#include "model/ast/location/file_location.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "reflect/any.h"
#include "symbolicexecution/coverage/node_coverage.h"
#include "symbolicexecution/coverage/state_node_map.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/metrics/path.h"
#include "symbolicexecution/parameters.h"
#include "symbolicexecution/path_flow_kind.h"

namespace kelvatrix::model {
class AnalyzeProblem;
}

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;
namespace location = model::ast::location;

/// How far the handler of an item's node has come; 0 is always the first visit.
using PathItemPhase = uint32_t;

struct PathItem;
using PathItemRef = std::shared_ptr<PathItem>;

/// One entry of a path's explicit evaluation stack.
struct PathItem {
  ast::Ref<ast::Node> Node;
  PathItemPhase Phase = 0;
  /// The position among the node's children that the handler works on.
  int64_t Index = 0;
  /// The item to return to.
  PathItemRef Parent;
  /// The values of finished children, in the order they finished.
  ast::List<ast::Ref<ast::Expression>> Results;

  PathItem() = default;
  PathItem(ast::Ref<ast::Node> node, PathItemRef parent) : Node(std::move(node)), Parent(std::move(parent)) {}
  /// Releases a long chain of parents without recursing.
  ~PathItem();
  /// A copy of the item and its whole chain of parents; none for none.
  static PathItemRef Clone(const PathItemRef& item);
};

/// The branch decision a scheduled path carries into the next branching handler.
enum PathAssumption : uint8_t {
  PathAssumptionNone = 0,
  PathAssumptionTrue = 1,
  PathAssumptionFalse = 2,
};

/// One item of the coverage trail; never changed once made, so clones share it.
struct PathCoverageItem {
  ast::Ref<ast::Node> Node;
  std::shared_ptr<const PathCoverageItem> Parent;
  coverage::NodeCoverage Coverage = coverage::NodeCoverageFullyCovered;
  /// The node's source range, or the empty range.
  location::FileRange FileRange;
  ~PathCoverageItem();
};
using PathCoverageItemRef = std::shared_ptr<const PathCoverageItem>;

/// What a preferred-value goal asks of the solver.
enum OptimizeKind : int64_t {
  OptimizeKindUnknown = 0,
  OptimizeMinimize = 1,
  OptimizeMaximize = 2,
  OptimizeAssert = 3,
};

/// One preferred-value goal of a path.
struct OptimizationItem {
  ast::Ref<ast::Expression> Expression;
  ast::Ref<ast::Type> Type;
  OptimizeKind Optimize = OptimizeKindUnknown;
  std::string PreferredValue;
};

/// The per-loop state of the simple-loop analysis; each kind of state copies itself.
class SimpleLoopState {
 public:
  virtual ~SimpleLoopState() = default;
  virtual std::shared_ptr<SimpleLoopState> Clone() const = 0;
};

/// A problem found on the path with the node where it arose.
struct PathProblem {
  std::shared_ptr<const model::AnalyzeProblem> Problem;
  ast::Ref<ast::Node> Origin;
};

/// A temporary: its name, type and the expression standing for it, and an error.
struct TemporaryResult {
  std::string name;
  ast::Ref<ast::Type> type;
  ast::Ref<ast::Expression> expression;
  Error err;
};

struct ExpressionResult {
  ast::Ref<ast::Expression> value;
  Error err;
};

struct NameResult {
  std::string name;
  Error err;
};

struct BoolResult {
  bool value = false;
  Error err;
};

/// The values of a call on a mock: one variable per declared result.
struct MockCallResult {
  std::vector<ast::Ref<ast::Expression>> results;
  Error err;
};

struct VariablesResult {
  std::vector<ast::Ref<ast::Variable>> variables;
  Error err;
};

/// An SSA name taken apart.
struct SSAName {
  std::string name;
  uint64_t index = 0;
};

/// The name of version `index` of `name`: "x" and 2 give "x_2".
std::string ssaVariableName(std::string_view name, uint64_t index);
/// Splits "a_b_12" into "a_b" and 12; a name that is no version name is a crash
/// ("invalid encoding for data").
SSAName nameAndIndexOfSSAVariableName(std::string_view ssaName);
std::string nameOfSSAVariableName(std::string_view ssaName);
uint64_t indexOfSSAVariableName(std::string_view ssaName);

class Path;

/// Where a copied object reference was read from: a memory object, global or local
/// (`root`) and the fields below it, "[]" standing for any element.
struct ObjectPlace {
  std::string root;
  std::vector<std::string> fields;
  /// The local version holding the copy; "" for a field or element holding it.
  std::string holder = {};
};
using PathRef = std::shared_ptr<Path>;

/// How a value is given to a new variable version; the declaration handlers install
/// their assignment once before exploring. Until then the value (or none) becomes the
/// variable's declaration constraint.
using AssignmentToVariable = Error (*)(Path& path, const ast::Ref<ast::Variable>& v,
                                       const ast::Ref<ast::Expression>& value);
void SetAssignmentToVariable(AssignmentToVariable assign);
/// Gives `value` (may be none) to `v` with the installed assignment.
Error addAssignmentToVariable(Path& path, const ast::Ref<ast::Variable>& v, const ast::Ref<ast::Expression>& value);

/// The text that stands for a path in logs and the trace ("%p").
std::string PathIdentity(const Path* path);

class Path : public std::enable_shared_from_this<Path> {
 public:
  /// A new path over `scope`, with empty parameters, one data-access level and new
  /// metrics.
  static PathRef NewPath(ast::Scope scope);
  /// A path that goes on alone from here (see the file comment for what is shared).
  PathRef Clone() const;

  Path(const Path&) = delete;
  Path& operator=(const Path&) = delete;

  // Variables. Names are plain base names unless said otherwise.

  /// Whether a version of the base name was ever created on this path.
  bool Defined(std::string_view name) const;
  /// A new version of a new variable in the innermost level.
  ast::Ref<ast::Variable> AddVariable(const std::string& name, const ast::Ref<ast::Type>& type);
  /// The same in the global level.
  ast::Ref<ast::Variable> AddGlobalVariable(const std::string& name, const ast::Ref<ast::Type>& type);
  ast::Ref<ast::Variable> AddVariableInScope(const std::string& name, const ast::Ref<ast::Type>& type,
                                             bool inGlobalScope);
  /// The next version of an existing variable, for an assignment.
  ast::Ref<ast::Variable> SetVariable(const std::string& name);
  /// The current version (a reference gives a variable of its name and type).
  ast::Ref<ast::Variable> Variable(std::string_view name) const;
  /// The current value: a variable, or a reference resolved to the version it names.
  ExpressionResult Get(std::string_view name);
  /// The solver name of the current version.
  NameResult FormulaVariableName(std::string_view name);
  /// How many versions each global ("package//name", "class//field") has so far.
  std::map<std::string, uint64_t> GlobalVersionCounts() const;

  /// The next version name of `name`; registered as an alias of `name` in the top
  /// data-access level when asked.
  std::string newSSAVariableName(std::string_view name, bool registerAlias);
  /// The current version index of `name`: the count of versions minus one.
  int64_t currentSSAIndexForName(std::string_view name) const;
  /// How many versions of `name` were made (also the memory counter under "@m").
  uint64_t SSACount(std::string_view name) const;

  // The path condition and the preferred values.

  void AddConstraint(const ast::Ref<ast::Node>& node);
  /// Removes the last constraint; an empty condition is a programming error.
  void PopConstraint();
  /// The condition in the order added.
  std::vector<ast::Ref<ast::Node>> Constraints() const;
  std::size_t ConstraintCount() const;
  /// The last constraint, or none.
  ast::Ref<ast::Node> LastConstraint() const;
  /// The value that the path's declaration of the version `ssaName` gives it; none
  /// when the path declares it without one or not at all.
  ast::Ref<ast::Expression> DeclaredValue(std::string_view ssaName) const;
  /// Records that the last constraint added is false on the path (the solver need not
  /// be asked: the path is impossible while that constraint stays).
  void MarkLastConstraintFalse();
  /// Whether the path holds a constraint marked false.
  bool HoldsFalseConstraint() const;
  /// The solver script of the condition last found satisfiable for this path or a path
  /// it was cloned from; asking the same script again gives the same answer. None when
  /// a shortcut knew that condition without writing its script.
  std::shared_ptr<const std::string> satisfiableScript;
  /// The memory-object count that script's addresses were counted on from.
  uint64_t satisfiableScriptAddressCount = 0;
  /// Records the current condition as satisfiable, by the solver's answer to `script`
  /// (its addresses counted on from `addressCount`) or, with no script, by a shortcut.
  void RecordSatisfiable(std::shared_ptr<const std::string> script, uint64_t addressCount);
  /// Whether the first `count` constraints are, but for comments and bookkeeping, the
  /// condition last recorded satisfiable, with the same types and character bound: the
  /// solver would answer as before, no script need be written to see it.
  bool SatisfiableAsRecorded(std::size_t count) const;
  bool SatisfiableAsRecorded() const { return SatisfiableAsRecorded(ConstraintCount()); }

  void addOptimization(const ast::Ref<ast::Expression>& expression, const ast::Ref<ast::Type>& type,
                       OptimizeKind kind, const std::string& preferredValue);
  /// Removes the last goal; none left is a programming error.
  void popOptimization();
  const std::vector<OptimizationItem>& Optimizations() const;

  // Temporaries.

  /// A temporary "@t_<name>_<i>" (or "@t_<i>") holding `value`; a variable reference
  /// stands for itself and nothing is made.
  TemporaryResult AddTemporary(std::string_view name, const ast::Ref<ast::Expression>& value);
  /// Only a new temporary version name.
  std::string AddTemporaryVariableName(std::string_view name);

  // Types the solver script declares.

  /// Registers a type with its dependencies and the types it inherits or implements.
  Error AddType(const ast::Ref<ast::Type>& type);
  Error addUserDefinedTypeDirectly(const ast::Ref<ast::Type>& type);
  void addMapThatRequiresExistsKey(const ast::Ref<ast::TypeMap>& mapType);
  /// The identifiers of the added types.
  const std::set<std::string>& Types() const;
  /// The added types, in the order added.
  const std::vector<ast::Ref<ast::Type>>& TypesSorted() const;
  /// Parent identifier to (child identifier to child type).
  const std::map<std::string, std::map<std::string, ast::Ref<ast::Type>>>& TypesDirectInheritances() const;

  // The coverage trail.

  /// Pushes an item for the node and the goals it reached.
  void Cover(const ast::Ref<ast::Node>& node, coverage::NodeCoverage goals);
  /// The newest item of the trail, or none.
  const PathCoverageItemRef& CoverageTrail() const { return coverage; }
  /// How many items of the trail are for `node` and include `goal`.
  int64_t nodeCoverageCount(const ast::Node* node, coverage::NodeCoverage goal) const;

  // Problems found on the path.

  void AddProblem(const std::shared_ptr<const model::AnalyzeProblem>& problem, const ast::Ref<ast::Node>& origin);
  const std::vector<PathProblem>& Problems() const { return problems; }
  /// The node where a problem arose, or none.
  ast::Ref<ast::Node> ProblemOrigin(const model::AnalyzeProblem* problem) const;

  // Memory objects and references.

  /// A memory object "@m_<n>" holding `value` (may be none), in scope level 0, and a
  /// reference to it.
  ast::Ref<VariableReference> MemoryCreate(const ast::Ref<ast::Type>& type, const ast::Ref<ast::Expression>& value);
  /// The types of the memory objects made so far, in the order made.
  std::vector<ast::Ref<ast::Type>> MemoryObjectTypes() const;
  /// Makes `variable` (a version just made) an alias of the variable `referencedName`.
  void Reference(const ast::Ref<ast::Variable>& variable, const std::string& referencedName);
  /// Makes `variable` an alias of what `reference` refers to.
  void ReferenceOfReference(const ast::Ref<ast::Variable>& variable, const ast::Ref<VariableReference>& reference);
  /// A new version of the referenced variable for a write, and the reference naming it.
  ast::Ref<VariableReference> ReferenceSet(const ast::Ref<VariableReference>& reference);
  /// The referenced variable's current version.
  ast::Ref<ast::Variable> ReferenceResolve(const ast::Ref<VariableReference>& reference) const;

  // Scope levels and calls.

  void Push();
  void Pop();
  /// Enters a function; at the recursion limit the result is the recursion problem
  /// (entry and levels stay pushed).
  Error Call(const ast::Ref<ast::Function>& function, const location::FileRange& callLocation);
  /// Leaves the innermost function; "calling stack is empty" without one.
  Error Return();
  bool InInitializer() const;
  bool InStaticInitializer() const;

  // Deferred flows.

  void pushFlow(flowKind kind);
  /// The most recent deferred flow; none left is a programming error.
  flowKind popFlow();
  const std::vector<flowKind>& DeferredFlows() const { return deferredFlows; }

  // Data access.

  Error ReadAccess(const ast::Ref<ast::Node>& node);
  Error WriteAccess(const ast::Ref<ast::Node>& node);
  /// Whether a dereference of `node` needs a nil check: not right after a read of it.
  BoolResult NeedsNilDereferenceCheck(const ast::Ref<ast::Node>& node);

  // Mock calls.

  /// Records a call on a mock and gives the call's values. `callLevels` scope levels
  /// that the call pushed (binding its type arguments) are left first; the values'
  /// types are taken under them.
  MockCallResult recordMockCall(const ast::Ref<ast::Function>& function,
                                const std::vector<ast::Ref<ast::Expression>>& arguments,
                                const ast::Ref<ast::Mock>& mock, int64_t callLevels = 0);
  /// The argument variables of all calls of the mock, in call and parameter order.
  VariablesResult getMockArgumentVariables(const ast::Ref<ast::Mock>& mock) const;
  VariablesResult getMockReturnArgumentVariables(const ast::Ref<ast::Mock>& mock) const;

  // The stash: values other parts keep per path. Values are immutable; replace a value
  // to change it, so a clone never sees the change.

  const reflect::Any* Stash(const std::string& key) const;
  void SetStash(const std::string& key, reflect::Any value);

  /// The item at which the path continues.
  PathItemRef entryPoint;
  PathAssumption assumption = PathAssumptionNone;
  /// The path called a function marked nondeterministic.
  bool isNondeterministic = false;
  /// Set while the solver script is written.
  bool hasEnum = false;
  bool hasReplaceConstraint = false;
  /// The path replaces UTF-16 code units in a string (Java's replace of chars).
  bool hasCodeUnitReplaceConstraint = false;
  /// The path replaces every occurrence of one text by another in a string.
  bool hasTextReplaceConstraint = false;
  /// Set while the solver script is written: a code above 255 can reach its strings,
  /// so the solver needs Unicode characters.
  bool unicodeCharacters = false;
  /// Set while the solver script is written: it reads Java chars from strings.
  bool hasCodeUnitFunction = false;
  /// The scripts bound the path's UTF-16 strings to code units: the solver's Unicode
  /// characters reach beyond (z3 4.8.12), and an answer did.
  bool boundedCharacters = false;
  Parameters parameters;
  /// The model holds an object stored in a field or element by value: places whose
  /// object reference was copied out (a later write below them misses the copy), the
  /// versions of locals holding such a copy (a write through them misses the rest).
  std::vector<ObjectPlace> copiedPlaces;
  std::map<std::string, ObjectPlace> objectCopies;
  /// Local versions whose copy missed a write: reading one refuses the path.
  std::set<std::string> staleCopies;
  /// Receiver versions of calls whose final receiver goes back to the place it was
  /// read from: a write through one reaches that place when the call returns.
  std::set<std::string> writtenBackReceivers;
  ast::Scope scope;
  ast::flow::DataAccess dataAccess;
  metrics::Path metrics;
  /// The last memory address handed out while the solver script is written.
  uint64_t memoryObjectCount = 0;
  /// Map types whose script needs the key-existence function, by type identifier.
  std::map<std::string, ast::Ref<ast::TypeMap>> requiresExistsKey;
  /// Per-loop state of the simple-loop analysis, keyed by the loop statement.
  coverage::NodeIdentityMap<std::shared_ptr<SimpleLoopState>> simpleLoopStates;

 private:
  explicit Path(ast::Scope s);

  struct ConstraintCell;
  struct TypeRegistry;
  using SSACounts = std::map<std::string, uint64_t, std::less<>>;

  SSACounts& writableSSACount();
  TypeRegistry& writableTypes();
  ast::Ref<ast::Node> scopeEntry(std::string_view name) const;
  /// The newest cell from `c` down whose constraint the scripts encode.
  static const ConstraintCell* EncodedCell(const ConstraintCell* c);
  void checkScopeLevel(int64_t levelIndex) const;

  std::vector<flowKind> deferredFlows;
  /// The newest cell of the persistent path condition.
  std::shared_ptr<const ConstraintCell> constraints;
  /// The newest constraint marked false, kept while it is in the condition.
  std::shared_ptr<const ConstraintCell> falseConstraint;
  /// The condition last recorded satisfiable: its newest cell that the scripts encode
  /// (none for an empty one), the count of types then and the character bound.
  bool hasSatisfiable = false;
  std::shared_ptr<const ConstraintCell> satisfiableCell;
  std::size_t satisfiableTypeCount = 0;
  bool satisfiableBounded = false;
  std::vector<PathProblem> problems;
  PathCoverageItemRef coverage;
  std::shared_ptr<TypeRegistry> types;
  std::shared_ptr<SSACounts> ssaCount;
  std::shared_ptr<std::map<std::string, reflect::Any>> stash;
  std::shared_ptr<std::vector<OptimizationItem>> optimizations;
};

}  // namespace kelvatrix::symbolicexecution
