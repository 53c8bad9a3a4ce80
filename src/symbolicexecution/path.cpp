/*
 * Keeps the state of one execution path and lets it fork cheaply. Each declaration or assignment
 * of a name takes a new version from a counter per name, the scope then maps the name to that
 * version, and constraints on versions form the path condition. Condition and coverage trail are
 * linked lists that grow at the head, so a clone shares their tails. Counters, types, stash and
 * optimizations are shared as well until one side writes, so a writer must detach its copy first.
 * A satisfiability result is remembered by the list cell it was found at.
 */
#include "symbolicexecution/path.h"

#include <atomic>
#include <cstdio>

#include "log/log.h"
#include "model/analysis.h"
#include "model/ast/expression_type.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "symbolicexecution/engine_nodes.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/path_internal.h"

namespace kelvatrix::symbolicexecution {

namespace {

// Null means that no handler is installed and `declareWithValue` is used.
std::atomic<AssignmentToVariable> installedAssignment{nullptr};

// Until the declaration handlers install theirs: the declaration of the version with
// its value, or none.
Error declareWithValue(Path& path, const ast::Ref<ast::Variable>& v, const ast::Ref<ast::Expression>& value) {
  auto d = ast::MakeNode<ast::StatementDeclaration>();
  d->Name = std::vector<std::string>{v->Name};
  d->Type = std::vector<ast::Ref<ast::Type>>{v->Type};
  // Without a value the list stays absent instead of holding a null; `DeclaredValue` reports such
  // a declaration as null.
  if (value) d->Value = std::vector<ast::Ref<ast::Expression>>{value};
  path.AddConstraint(d);
  return nullptr;
}

// Empty text is refused, which makes a name ending in an underscore, such as "x_", invalid as a
// version.
bool isDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

void SetAssignmentToVariable(AssignmentToVariable assign) { installedAssignment.store(assign); }

Error addAssignmentToVariable(Path& path, const ast::Ref<ast::Variable>& v, const ast::Ref<ast::Expression>& value) {
  // A single load keeps the null test and the call on the same handler, even if another thread
  // installs one in between.
  AssignmentToVariable assign = installedAssignment.load();
  return assign ? assign(path, v, value) : declareWithValue(path, v, value);
}

std::string PathIdentity(const Path* path) { return coverage::IdentityText(path); }

std::string ssaVariableName(std::string_view name, uint64_t index) {
  std::string s(name);
  s += '_';
  s += std::to_string(index);
  return s;
}

// Reverses `ssaVariableName`: "@m_0_0" gives the base "@m_0" and index 0, so a base may itself end
// like a version. "_1" has no base and "a_b" no digits; both crash.
SSAName nameAndIndexOfSSAVariableName(std::string_view ssaName) {
  // "^(.+)_(\d+)$": the last underscore followed only by digits, with a non-empty base.
  auto at = ssaName.rfind('_');
  if (at == std::string_view::npos || at == 0 || !isDigits(ssaName.substr(at + 1))) {
    PanicWithError(NewInternalError(ErrInvalidEncodingForData, reflect::Any(std::string(ssaName))));
  }
  std::string_view digits = ssaName.substr(at + 1);
  uint64_t index = 0;
  for (char c : digits) {
    uint64_t d = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, as unsigned arithmetic would wrap silently. With index
    // 1844674407370955161 a final digit 5 gives exactly UINT64_MAX and passes, while a 6 lowers
    // the limit to 1844674407370955160 and crashes.
    if (index > (UINT64_MAX - d) / 10) {
      PanicWithError(NewInternalError(ErrInvalidEncodingForData, reflect::Any(std::string(ssaName))));
    }
    index = index * 10 + d;
  }
  return {std::string(ssaName.substr(0, at)), index};
}

std::string nameOfSSAVariableName(std::string_view ssaName) { return nameAndIndexOfSSAVariableName(ssaName).name; }

uint64_t indexOfSSAVariableName(std::string_view ssaName) { return nameAndIndexOfSSAVariableName(ssaName).index; }

// The loop ends at a parent that someone else holds, because that holder still needs the rest of
// the chain. An item freed in the loop has already lost its parent, so its own destructor finds
// nothing to follow.
PathItem::~PathItem() {
  // Unlink parents held by this item alone one by one, so a long chain never recurses.
  PathItemRef p = std::move(Parent);
  while (p && p.use_count() == 1) p = std::move(p->Parent);
}

PathItemRef PathItem::Clone(const PathItemRef& item) {
  if (!item) return nullptr;
  // Copy the chain iteratively: the items to copy first, then link copies outward in.
  std::vector<const PathItem*> chain;
  for (const PathItem* p = item.get(); p != nullptr; p = p->Parent.get()) chain.push_back(p);
  PathItemRef parent;
  // The chain was collected from the item to its root, and a copy needs its parent when it is
  // made, so the copies start at the root. For c with parents b and a, the order is a, b, c.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    auto copy = std::make_shared<PathItem>((*it)->Node, parent);
    copy->Phase = (*it)->Phase;
    copy->Index = (*it)->Index;
    if ((*it)->Results && !(*it)->Results->empty()) copy->Results = *(*it)->Results;
    parent = std::move(copy);
  }
  return parent;
}

// Unlinks step by step as for path items. The items are const because trails share them; the cast
// is applied only to one that has no other holder.
PathCoverageItem::~PathCoverageItem() {
  auto p = std::move(Parent);
  while (p && p.use_count() == 1) {
    auto next = std::move(const_cast<PathCoverageItem&>(*p).Parent);
    p = std::move(next);
  }
}

// Without this loop, freeing a long path condition would take one nested destructor call per
// constraint.
Path::ConstraintCell::~ConstraintCell() {
  auto p = std::move(prev);
  while (p && p.use_count() == 1) {
    auto next = std::move(const_cast<ConstraintCell&>(*p).prev);
    p = std::move(next);
  }
}

// The shared containers are created here and not left null, since readers dereference them without
// a test.
Path::Path(ast::Scope s)
    : parameters(Parameters::NewParameters()),
      scope(std::move(s)),
      metrics(metrics::Path::NewPath()),
      types(std::make_shared<TypeRegistry>()),
      ssaCount(std::make_shared<SSACounts>()),
      stash(std::make_shared<std::map<std::string, reflect::Any>>()),
      optimizations(std::make_shared<std::vector<OptimizationItem>>()) {}

PathRef Path::NewPath(ast::Scope scope) { return PathRef(new Path(std::move(scope))); }

PathRef Path::Clone() const {
  PathRef c(new Path(scope.Clone()));
  // Path items are copied one by one, unlike constraints and coverage items, whose chains both
  // paths go on sharing.
  c->entryPoint = PathItem::Clone(entryPoint);
  c->isNondeterministic = isNondeterministic;
  c->hasReplaceConstraint = hasReplaceConstraint;
  c->hasCodeUnitReplaceConstraint = hasCodeUnitReplaceConstraint;
  c->hasTextReplaceConstraint = hasTextReplaceConstraint;
  c->boundedCharacters = boundedCharacters;
  c->parameters = parameters.Clone();
  c->copiedPlaces = copiedPlaces;
  c->objectCopies = objectCopies;
  c->staleCopies = staleCopies;
  c->writtenBackReceivers = writtenBackReceivers;
  c->dataAccess = dataAccess.Clone();
  c->metrics = metrics.Clone();
  c->requiresExistsKey = requiresExistsKey;
  for (const auto& [loop, state] : simpleLoopStates) c->simpleLoopStates.Set(loop, state ? state->Clone() : nullptr);
  c->deferredFlows = deferredFlows;
  c->problems = problems;
  // Shared until either side writes: persistent lists need nothing, the rest is copied
  // by the writer (`writable...`).
  c->constraints = constraints;
  c->falseConstraint = falseConstraint;
  c->satisfiableScript = satisfiableScript;
  c->satisfiableScriptAddressCount = satisfiableScriptAddressCount;
  c->hasSatisfiable = hasSatisfiable;
  // The recorded cell stays meaningful on the clone because the condition is shared cell by cell,
  // and cells are compared by address.
  c->satisfiableCell = satisfiableCell;
  c->satisfiableTypeCount = satisfiableTypeCount;
  c->satisfiableBounded = satisfiableBounded;
  c->coverage = coverage;
  c->types = types;
  c->ssaCount = ssaCount;
  c->stash = stash;
  c->optimizations = optimizations;
  if (log::IsLevelDebug()) log::Debugf("Path(%s).clone()->Path(%s)", PathIdentity(this), PathIdentity(c.get()));
  return c;
}

// Detaches the counters when another path shares them, so that path's numbering stays as it was.
// Get the reference anew after a `Clone`: the map is shared again by then, and a write through an
// older reference would show on both paths.
Path::SSACounts& Path::writableSSACount() {
  if (ssaCount.use_count() > 1) ssaCount = std::make_shared<SSACounts>(*ssaCount);
  return *ssaCount;
}

Path::TypeRegistry& Path::writableTypes() {
  if (types.use_count() > 1) types = std::make_shared<TypeRegistry>(*types);
  return *types;
}

// Variables.

bool Path::Defined(std::string_view name) const { return ssaCount->find(name) != ssaCount->end(); }

// The number of versions made so far, which is also the index of the next one; 0 for an unknown
// name.
uint64_t Path::SSACount(std::string_view name) const {
  auto it = ssaCount->find(name);
  return it == ssaCount->end() ? 0 : it->second;
}

// Versions count from 0: the first call for "x" gives "x_0", the next "x_1". The counter never
// goes back, not even when a variable leaves the scope. With `registerAlias` the data access also
// learns which name the version belongs to; temporaries go without.
std::string Path::newSSAVariableName(std::string_view name, bool registerAlias) {
  auto& counts = writableSSACount();
  auto it = counts.find(name);
  if (it == counts.end()) it = counts.emplace(std::string(name), 0).first;
  std::string version = ssaVariableName(name, it->second++);
  if (registerAlias) dataAccess.RegisterAlias(version, std::string(name));
  return version;
}

// One less than the count: after "x_0" and "x_1" it is 1, and for a name without versions it is
// -1.
int64_t Path::currentSSAIndexForName(std::string_view name) const {
  return static_cast<int64_t>(SSACount(name)) - 1;
}

ast::Ref<ast::Variable> Path::AddVariable(const std::string& name, const ast::Ref<ast::Type>& type) {
  if (log::IsLevelDebug()) log::Debugf("Path(%s).Variable.add(%s, %s)", PathIdentity(this), name, ast::NodeText(type.raw()));
  return AddVariableInScope(name, type, false);
}

ast::Ref<ast::Variable> Path::AddGlobalVariable(const std::string& name, const ast::Ref<ast::Type>& type) {
  if (log::IsLevelDebug()) {
    log::Debugf("Path(%s).Variable.addGlobal(%s, %s)", PathIdentity(this), name, ast::NodeText(type.raw()));
  }
  return AddVariableInScope(name, type, true);
}

ast::Ref<ast::Variable> Path::AddVariableInScope(const std::string& name, const ast::Ref<ast::Type>& type,
                                                 bool inGlobalScope) {
  if (inGlobalScope && scope.GlobalIndex() < 0) PanicWith("global scope level is not marked");
  auto v = ast::MakeNode<ast::Variable>();
  v->Type = type;
  // Check the target level first, so that a refused name leaves the counters alone.
  int64_t level = inGlobalScope ? scope.GlobalIndex() : scope.CurrentScopeLevel() - 1;
  if (scope.GetFromLevel(name, level)) {
    if (inGlobalScope) scope.AddGlobal(name, v);  // raises the scope's crash
    scope.Add(name, v);
  }
  // The scope entry is keyed by the plain name while the node carries the version. The counter
  // ignores scope levels, so an inner "x" that hides "x_0" becomes "x_1" and the two stay apart in
  // the formula.
  v->Name = newSSAVariableName(name, true);
  if (inGlobalScope) {
    scope.AddGlobal(name, v);
  } else {
    scope.Add(name, v);
  }
  return v;
}

// An unknown name or an entry of another kind crashes here; `Get` and `FormulaVariableName` return
// an error for the same cases.
ast::Ref<ast::Node> Path::scopeEntry(std::string_view name) const {
  auto entry = scope.Get(name);
  if (!entry) PanicWithError(NewCompoundError(ErrUnknownVariable, reflect::Any(std::string(name)), nullptr));
  if (!ast::IsA<ast::Variable>(*entry) && !ast::IsA<VariableReference>(*entry)) {
    PanicWithError(NewCompoundError(ErrNotAVariable, reflect::Any(entry), nullptr));
  }
  return entry;
}

ast::Ref<ast::Variable> Path::Variable(std::string_view name) const {
  auto entry = scopeEntry(name);
  // A reference comes back as a new variable with the reference's own name, not its target's.
  // Changing that node does not change the scope.
  if (auto r = ast::As<VariableReference>(entry)) {
    auto v = ast::MakeNode<ast::Variable>();
    v->Name = r->Name;
    v->Type = r->Type;
    return v;
  }
  return ast::As<ast::Variable>(entry);
}

ast::Ref<ast::Variable> Path::SetVariable(const std::string& name) {
  if (log::IsLevelDebug()) log::Debugf("Path(%s).Variable.set(%s)", PathIdentity(this), name);
  // Read first, for the type and because an unknown name crashes here before a version is used up.
  // No constraint is added, so the caller has to bind the new version to its value.
  auto current = Variable(name);
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = newSSAVariableName(name, true);
  v->Type = current->Type;
  scope.Set(name, v);
  return v;
}

ExpressionResult Path::Get(std::string_view name) {
  auto entry = scope.Get(name);
  if (!entry) return {nullptr, NewInternalError(ErrUnknownVariable, reflect::Any(std::string(name)))};
  if (auto v = ast::As<ast::Variable>(entry)) return {v, nullptr};
  if (auto r = ast::As<VariableReference>(entry)) {
    // The result keeps the reference's name, type and scope level but points to the resolved
    // variable; the entry in the scope is not replaced.
    auto resolved = ReferenceResolve(r);
    return {ast::MakeNode<VariableReference>(r->Name, r->Type, resolved->Name, r->ScopeLevelIndex), nullptr};
  }
  return {nullptr, NewInternalError(ErrNotAVariable, reflect::Any(entry))};
}

std::map<std::string, uint64_t> Path::GlobalVersionCounts() const {
  std::map<std::string, uint64_t> out;
  for (const auto& [name, count] : *ssaCount) {
    // Global names are told by the "//" in them, not by the scope level they were entered at.
    if (name.find("//") != std::string::npos) out.emplace(name, count);
  }
  return out;
}

NameResult Path::FormulaVariableName(std::string_view name) {
  auto entry = scope.Get(name);
  if (!entry) return {"", NewInternalError(ErrUnknownVariable, reflect::Any(std::string(name)))};
  if (auto v = ast::As<ast::Variable>(entry)) return {v->Name, nullptr};
  if (auto r = ast::As<VariableReference>(entry)) return {ReferenceResolve(r)->Name, nullptr};
  return {"", NewInternalError(ErrNotAVariable, reflect::Any(entry))};
}

// The path condition.

void Path::AddConstraint(const ast::Ref<ast::Node>& node) {
  if (log::IsLevelDebug()) log::Debugf("Path(%s).Constraint.add(%s)", PathIdentity(this), ast::NodeText(node.raw()));
  auto cell = std::make_shared<ConstraintCell>();
  cell->node = node;
  // Each cell stores the length of the condition up to itself. That gives the count without a walk
  // and lets other methods step back to a given length.
  cell->size = constraints ? constraints->size + 1 : 1;
  cell->prev = constraints;
  constraints = std::move(cell);
}

void Path::PopConstraint() {
  if (log::IsLevelDebug()) log::Debugf("Path(%s).Constraint.pop()", PathIdentity(this));
  if (!constraints) PanicWith("cannot pop a constraint of an empty path condition");
  // Only the head moves back. A clone that still holds the popped cell keeps its constraint.
  constraints = constraints->prev;
}

std::vector<ast::Ref<ast::Node>> Path::Constraints() const {
  std::vector<ast::Ref<ast::Node>> out(ConstraintCount());
  std::size_t i = out.size();
  // The list runs from newest to oldest, so the vector is filled from its end to restore the order
  // of adding.
  for (const ConstraintCell* c = constraints.get(); c != nullptr; c = c->prev.get()) out[--i] = c->node;
  return out;
}

std::size_t Path::ConstraintCount() const { return constraints ? constraints->size : 0; }

ast::Ref<ast::Node> Path::LastConstraint() const { return constraints ? constraints->node : nullptr; }

// The newest declaration of exactly this one name decides; declarations of several names are
// passed over. Null can mean that none was found or that the one found has no single value.
ast::Ref<ast::Expression> Path::DeclaredValue(std::string_view ssaName) const {
  for (const ConstraintCell* c = constraints.get(); c != nullptr; c = c->prev.get()) {
    auto d = ast::As<ast::StatementDeclaration>(c->node);
    if (!d || !d->Name || d->Name->size() != 1 || (*d->Name)[0] != ssaName) continue;
    if (!d->Value || d->Value->size() != 1) return nullptr;
    return (*d->Value)[0];
  }
  return nullptr;
}

void Path::MarkLastConstraintFalse() {
  if (constraints) falseConstraint = constraints;
}

bool Path::HoldsFalseConstraint() const {
  if (!falseConstraint) return false;
  // A cell is in the condition when walking back from the newest one reaches it.
  const ConstraintCell* c = constraints.get();
  while (c != nullptr && c->size > falseConstraint->size) c = c->prev.get();
  // Addresses are compared because equal length is not enough. If the marked cell had size 3, was
  // popped and another constraint was added, the new cell has size 3 too but is not the marked
  // one.
  return c == falseConstraint.get();
}

// Comments and the path's own bookkeeping change no answer.
const Path::ConstraintCell* Path::EncodedCell(const ConstraintCell* c) {
  // The walk ends at null when nothing else is left, so a condition made up of such cells alone
  // counts the same as an empty one.
  while (c != nullptr && (!c->node || c->node->IsFamily(ast::Family::Type) || ast::As<SMTComment>(c->node))) {
    c = c->prev.get();
  }
  return c;
}

void Path::RecordSatisfiable(std::shared_ptr<const std::string> script, uint64_t addressCount) {
  const ConstraintCell* encoded = EncodedCell(constraints.get());
  // The cell itself is held: its address alone could be reused once it is freed.
  std::shared_ptr<const ConstraintCell> cell = constraints;
  while (cell.get() != encoded) cell = cell->prev;
  // The flag is needed beside the cell, because a null cell is a valid record for a condition with
  // nothing to encode.
  hasSatisfiable = true;
  satisfiableCell = std::move(cell);
  satisfiableTypeCount = TypesSorted().size();
  satisfiableBounded = boundedCharacters;
  satisfiableScript = std::move(script);
  satisfiableScriptAddressCount = addressCount;
}

// Asks whether the first `count` constraints still match the record. If it was made at size 4 and
// two comments followed, a count of 6 steps back over both and matches; with a real constraint as
// the sixth, it fails. Type count and character bound are compared as they are now, since they can
// change without a new cell.
bool Path::SatisfiableAsRecorded(std::size_t count) const {
  if (!hasSatisfiable || satisfiableTypeCount != TypesSorted().size() || satisfiableBounded != boundedCharacters) {
    return false;
  }
  const ConstraintCell* c = constraints.get();
  while (c != nullptr && c->size > count) c = c->prev.get();
  return EncodedCell(c) == satisfiableCell.get();
}

void Path::addOptimization(const ast::Ref<ast::Expression>& expression, const ast::Ref<ast::Type>& type,
                           OptimizeKind kind, const std::string& preferredValue) {
  if (optimizations.use_count() > 1) optimizations = std::make_shared<std::vector<OptimizationItem>>(*optimizations);
  optimizations->push_back(OptimizationItem{expression, type, kind, preferredValue});
}

void Path::popOptimization() {
  if (optimizations->empty()) PanicWith("cannot pop an optimization of a path without any");
  if (optimizations.use_count() > 1) optimizations = std::make_shared<std::vector<OptimizationItem>>(*optimizations);
  optimizations->pop_back();
}

const std::vector<OptimizationItem>& Path::Optimizations() const { return *optimizations; }

// Temporaries.

namespace {
// An empty name leads to "@t_0", "@t_1" and so on; the name "x" leads to "@t_x_0".
std::string temporaryBase(std::string_view name) {
  return name.empty() ? std::string("@t") : "@t_" + std::string(name);
}
}  // namespace

TemporaryResult Path::AddTemporary(std::string_view name, const ast::Ref<ast::Expression>& value) {
  // A reference already names a variable, so it is passed on without a new version, scope entry or
  // constraint.
  if (auto r = ast::As<VariableReference>(value)) return {r->Reference, r->Type, r, nullptr};
  // The type is worked out before anything changes, so an expression without one leaves counters
  // and scope untouched.
  auto [type, err] = ast::ExpressionTypeOf(scope, value);
  if (err) return {"", nullptr, nullptr, err};
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = newSSAVariableName(temporaryBase(name), false);
  v->Type = type;
  scope.Add(v->Name, v);
  if (log::IsLevelDebug()) {
    log::Debugf("Path(%s).Temporary.add(%s, %s)", PathIdentity(this), v->Name, ast::NodeText(value.raw()));
  }
  // By now the version is used up and in the scope, so a failure crashes instead of returning an
  // error with the path half changed.
  if (Error e = addAssignmentToVariable(*this, v, value)) PanicWithError(e);
  return {v->Name, type, v, nullptr};
}

// Reserves a name only, without scope entry or declaration. It draws on the same counters as
// `AddTemporary`, so neither hands out a name of the other.
std::string Path::AddTemporaryVariableName(std::string_view name) {
  std::string version = newSSAVariableName(temporaryBase(name), false);
  if (log::IsLevelDebug()) log::Debugf("Path(%s).TemporaryName.add(%s)", PathIdentity(this), version);
  return version;
}

// The coverage trail.

void Path::Cover(const ast::Ref<ast::Node>& node, coverage::NodeCoverage goals) {
  auto item = std::make_shared<PathCoverageItem>();
  item->Node = node;
  item->Parent = coverage;
  item->Coverage = goals;
  // A null node or one without a valid position is still recorded, just without a file range. The
  // range is resolved at once because it depends on the package the scope is in at this moment.
  if (node && node->CompactFileRange.Start.IsValid()) {
    auto [r, err] = scope.FileRangeInCurrentPackage(node->CompactFileRange);
    if (err) PanicWithError(err);
    item->FileRange = r;
  }
  coverage = std::move(item);
}

int64_t Path::nodeCoverageCount(const ast::Node* node, coverage::NodeCoverage goal) const {
  int64_t n = 0;
  for (const PathCoverageItem* i = coverage.get(); i != nullptr; i = i->Parent.get()) {
    // Matches the node by identity and counts repeats: covered three times, twice with this goal,
    // gives 2. Items from before a fork count too.
    if (i->Node.raw() == node && coverage::IsSetIn(goal, i->Coverage)) ++n;
  }
  return n;
}

// Problems.

void Path::AddProblem(const std::shared_ptr<const model::AnalyzeProblem>& problem, const ast::Ref<ast::Node>& origin) {
  problems.push_back(PathProblem{problem, origin});
}

ast::Ref<ast::Node> Path::ProblemOrigin(const model::AnalyzeProblem* problem) const {
  for (const auto& p : problems) {
    // Compares addresses, so an equal problem in another object is not found.
    if (p.Problem.get() == problem) return p.Origin;
  }
  return nullptr;
}

// The stash.

const reflect::Any* Path::Stash(const std::string& key) const {
  // The pointer leads into the map. After a later `SetStash` it may still show the old value, or
  // dangle once no path holds that map.
  auto it = stash->find(key);
  return it == stash->end() ? nullptr : &it->second;
}

void Path::SetStash(const std::string& key, reflect::Any value) {
  // Detaches first, so a clone sharing the map keeps its own view of the key.
  if (stash.use_count() > 1) stash = std::make_shared<std::map<std::string, reflect::Any>>(*stash);
  (*stash)[key] = std::move(value);
}

// Deferred flows.

void Path::pushFlow(flowKind kind) { deferredFlows.push_back(kind); }

// Takes the kind pushed last. The list is copied on a clone, so each path unwinds its own pushes.
flowKind Path::popFlow() {
  if (deferredFlows.empty()) PanicWith("Must not pop from empty flow stack");
  flowKind k = deferredFlows.back();
  deferredFlows.pop_back();
  return k;
}

}  // namespace kelvatrix::symbolicexecution
