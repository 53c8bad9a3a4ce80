// Memory objects, references, scope levels, calls and data access of a path.

#include "log/log.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/errors/problem.h"
#include "symbolicexecution/engine_limits.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

namespace {

// The key under which the number of memory objects is kept among the path's version counters. The
// value is also the number of the next object.
constexpr std::string_view kMemoryCounter = "@m";

[[noreturn]] void panicCompound(const Error& current, reflect::Any data) {
  PanicWithError(NewCompoundError(current, std::move(data), nullptr));
}

}  // namespace

// Makes object n under the plain name "@m_n" and returns a reference to its first version. On a
// new path that is "@m_0" referring to "@m_0_0", and the counter goes to 1. Failures panic instead
// of being returned.
ast::Ref<VariableReference> Path::MemoryCreate(const ast::Ref<ast::Type>& type, const ast::Ref<ast::Expression>& value) {
  uint64_t n = SSACount(kMemoryCounter);
  std::string plain = "@m_" + std::to_string(n);
  auto [resolved, err] = ast::resolveNested(scope, type, ast::kAliasesAndVariadic);
  if (err) PanicWithError(err);
  // The test is on the resolved type, so an alias that resolves to a pointer is refused as well.
  if (ast::IsA<ast::TypePointer>(*resolved)) PanicWithError(NewInternalError(ErrMalformedData, reflect::Any(resolved)));
  ast::Ref<ast::Type> objectType = resolved;
  ast::Ref<ast::Expression> objectValue = value;
  // An array is its own object and keeps its type and value. Other objects are held through a
  // pointer: the type becomes a pointer to it and the value becomes "&value". A null value stays
  // null in both cases.
  if (!ast::IsA<ast::TypeArray>(*resolved)) {
    objectType = ast::MakeNode<ast::TypePointer>(resolved);
    if (value) objectValue = ast::MakeNode<ast::ExpressionUnary>("&", value);
  }
  // Checked before a version name is made, because the object is entered in level 0 and that level
  // has to exist.
  if (scope.CurrentScopeLevel() == 0) PanicWith("a memory object needs a scope level");
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = newSSAVariableName(plain, true);
  v->Type = objectType;
  // The outermost level outlives the block or call that creates the object, so references to it
  // still resolve after inner levels are popped.
  scope.SetInLevel(0, plain, v);
  if (log::IsLevelDebug()) {
    log::Debugf("Path(%s).Memory.Create(%s, %s)", PathIdentity(this), v->Name, ast::NodeText(objectType.raw()));
  }
  if (Error e = addAssignmentToVariable(*this, v, objectValue)) PanicWithError(e);
  // Advanced only once the assignment has been accepted. MemoryObjectTypes relies on the count
  // when it looks up the names 0 to n - 1.
  writableSSACount()[std::string(kMemoryCounter)] = n + 1;
  return ast::MakeNode<VariableReference>(plain, objectType, v->Name, 0);
}

std::vector<ast::Ref<ast::Type>> Path::MemoryObjectTypes() const {
  std::vector<ast::Ref<ast::Type>> out;
  const uint64_t n = SSACount(kMemoryCounter);
  for (uint64_t i = 0; i < n; ++i) {
    auto entry = scope.GetFromLevel("@m_" + std::to_string(i), 0);
    // The entry may be a reference to the object under another name; the object's
    // own version has its type.
    auto v = ast::As<ast::Variable>(entry);
    if (auto r = ast::As<VariableReference>(entry)) v = ReferenceResolve(r);
    if (v && v->Type) out.push_back(v->Type);
  }
  return out;
}

// Enters, under the variable's unversioned name, a reference to the current version of
// `referencedName`, along with the level where that name was found. Later lookups go to that level
// directly, so a shadowing name further in does not change the target.
void Path::Reference(const ast::Ref<ast::Variable>& variable, const std::string& referencedName) {
  auto [entry, level] = scope.GetWithScope(referencedName);
  if (!entry) panicCompound(ErrUnknownVariable, reflect::Any(referencedName));
  std::string target;
  if (auto found = ast::As<ast::Variable>(entry)) {
    if (found->Name == variable->Name) {
      // The variable refers to itself: it names the version before the new one.
      auto [base, index] = nameAndIndexOfSSAVariableName(found->Name);
      // With "s" at s_1 this renames the entry to s_0. The entry and `variable` may be the same
      // node, and then the reference made below is also named s_0. Version 0 has no predecessor
      // and keeps its name, so a new array refers to itself.
      if (index > 0) found->Name = ssaVariableName(base, index - 1);
    }
    target = found->Name;
  } else if (auto r = ast::As<VariableReference>(entry)) {
    // The new reference names the reference it found, not that one's target. ReferenceOfReference
    // is the variant that copies the target.
    target = r->Name;
  } else {
    panicCompound(ErrNotAVariable, reflect::Any(entry));
  }
  scope.Set(nameOfSSAVariableName(variable->Name),
            ast::MakeNode<VariableReference>(variable->Name, variable->Type, target, level));
  if (log::IsLevelDebug()) {
    log::Debugf("Path(%s).Reference.Create(%s, %s, %d)", PathIdentity(this), variable->Name, referencedName, level);
  }
}

// Makes the variable an alias of what `reference` points to by copying its target and level, so
// both resolve through the same scope entry.
void Path::ReferenceOfReference(const ast::Ref<ast::Variable>& variable, const ast::Ref<VariableReference>& reference) {
  scope.Set(nameOfSSAVariableName(variable->Name),
            ast::MakeNode<VariableReference>(variable->Name, variable->Type, reference->Reference,
                                             reference->ScopeLevelIndex));
  if (log::IsLevelDebug()) {
    log::Debugf("Path(%s).Reference.CreateOfReference(%s, %s, %d)", PathIdentity(this), variable->Name,
                reference->Reference, reference->ScopeLevelIndex);
  }
}

// Valid indexes run from 0 to CurrentScopeLevel() - 1. Callers check here before they look
// anything up in the level.
void Path::checkScopeLevel(int64_t levelIndex) const {
  if (levelIndex < 0 || levelIndex >= scope.CurrentScopeLevel()) {
    panicCompound(ErrUnknownScopeLevel, reflect::Any(levelIndex));
  }
}

// Starts a new version of the referenced object and puts it in the object's own level, not the
// current one. From "@m_0_0" it makes "@m_0_1" and stores that under "@m_0", which is how holders
// of the older reference come to see the write.
ast::Ref<VariableReference> Path::ReferenceSet(const ast::Ref<VariableReference>& reference) {
  std::string name = nameOfSSAVariableName(reference->Reference);
  if (log::IsLevelDebug()) log::Debugf("Path(%s).Reference.Set(%s)", PathIdentity(this), name);
  checkScopeLevel(reference->ScopeLevelIndex);
  if (!scope.GetFromLevel(name, reference->ScopeLevelIndex)) {
    panicCompound(ErrUnknownVariable, reflect::Any(ast::Ref<ast::Node>(reference)));
  }
  std::string version = newSSAVariableName(name, true);
  auto r = ast::MakeNode<VariableReference>(reference->Name, reference->Type, version, reference->ScopeLevelIndex);
  scope.SetInLevel(reference->ScopeLevelIndex, name, r);
  return r;
}

// Only the base name and the level of the reference decide the lookup; its version number is
// ignored. A reference to "@m_0_0" therefore gives "@m_0_1" after a ReferenceSet.
ast::Ref<ast::Variable> Path::ReferenceResolve(const ast::Ref<VariableReference>& reference) const {
  checkScopeLevel(reference->ScopeLevelIndex);
  auto entry = scope.GetFromLevel(nameOfSSAVariableName(reference->Reference), reference->ScopeLevelIndex);
  if (!entry) panicCompound(ErrUnknownVariable, reflect::Any(ast::Ref<ast::Node>(reference)));
  if (auto v = ast::As<ast::Variable>(entry)) return v;
  if (auto r = ast::As<VariableReference>(entry)) {
    // A new node built from the entry, so changing it does not change the scope.
    auto v = ast::MakeNode<ast::Variable>();
    v->Name = r->Reference;
    v->Type = r->Type;
    return v;
  }
  panicCompound(ErrNotAVariable, reflect::Any(entry));
}

// Scope levels and calls.

void Path::Push() {
  if (log::IsLevelDebug()) log::Debugf("Path(%s).Scope.push()", PathIdentity(this));
  dataAccess.Push();
  scope.Push();
}

void Path::Pop() {
  if (log::IsLevelDebug()) log::Debugf("Path(%s).Scope.pop()", PathIdentity(this));
  // Check both before changing either, so a refused pop leaves the levels paired.
  if (dataAccess.Levels() <= 1) PanicWith("cannot remove last scope level");
  scope.Pop();
  dataAccess.Pop();
}

// Enters the call on the scope, the data access levels and the metrics before it tests the depth.
// When the limit is reported the call is therefore already on the stack.
Error Path::Call(const ast::Ref<ast::Function>& function, const location::FileRange& callLocation) {
  if (log::IsLevelDebug()) {
    log::Debugf("Path(%s).Scope.call(%s)", PathIdentity(this),
                function && !function->Name.empty() ? function->Name : std::string("<AnonymousFunction>"));
  }
  scope.Call(function, callLocation);
  dataAccess.Push();
  metrics.FunctionCall(function);
  // The depth includes the call just recorded, so with a limit of 30 the thirtieth nested call of
  // one function is the first to be reported.
  if (metrics.RecursionDepthOf(function.get()) >= ExecutionMaxRecursionDepth.load()) {
    auto p = std::make_shared<Problem>();
    p->Message = std::string(RuntimeExceptionMaxRecursionDepthReached);
    p->Severity = ProblemSeverityInfo;
    return p;
  }
  return nullptr;
}

// The counterpart of Call. Both checks come before any change, and the function is fetched first
// because the metrics need it after the scope has dropped the call.
Error Path::Return() {
  if (log::IsLevelDebug()) log::Debugf("Path(%s).Scope.return()", PathIdentity(this));
  auto [function, err] = scope.Function();
  if (err) return NewInternalError(ErrEmptyStack);
  if (dataAccess.Levels() <= 1) PanicWith("cannot remove last scope level");
  scope.Return();
  dataAccess.Pop();
  metrics.FunctionReturn(function);
  return nullptr;
}

// There is no error to return here, so asking without a running function panics, where Return
// answers with ErrEmptyStack.
bool Path::InInitializer() const {
  auto [function, err] = scope.Function();
  if (err) PanicWithError(err);
  return function->Modifier.IsInitializer();
}

bool Path::InStaticInitializer() const {
  auto [function, err] = scope.Function();
  if (err) PanicWithError(err);
  return function->Modifier.IsInitializer() && function->Modifier.IsStatic();
}

// Data access.

namespace {
// A reference counts as the identifier of the version it names.
ast::Ref<ast::Node> accessed(const ast::Ref<ast::Node>& node) {
  if (auto r = ast::As<VariableReference>(node)) return ast::MakeNode<ast::Identifier>(r->Reference);
  return node;
}
// Accesses are tracked only for nodes that name a variable. Null and nodes such as literals make
// ReadAccess and WriteAccess succeed without recording anything.
bool isAccessRecorded(const ast::Ref<ast::Node>& node) {
  return node && (ast::IsA<ast::Variable>(*node) || ast::IsA<ast::Identifier>(*node) ||
                  ast::IsA<VariableReference>(*node));
}
}  // namespace

Error Path::ReadAccess(const ast::Ref<ast::Node>& node) {
  if (!isAccessRecorded(node)) return nullptr;
  return dataAccess.Read(&scope, accessed(node));
}

Error Path::WriteAccess(const ast::Ref<ast::Node>& node) {
  if (!isAccessRecorded(node)) return nullptr;
  return dataAccess.Write(&scope, accessed(node));
}

// The check can be skipped only when the last recorded access was a read; after a write, or with
// no access yet, it is needed. On failure the value is false, so the error has to be looked at
// first.
BoolResult Path::NeedsNilDereferenceCheck(const ast::Ref<ast::Node>& node) {
  auto [read, err] = dataAccess.IsLastAccessRead(&scope, accessed(node));
  if (err) return {false, err};
  return {!read, nullptr};
}

}  // namespace kelvatrix::symbolicexecution
