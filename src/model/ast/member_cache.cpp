// The process-wide member caches of classes and the member queries of `TypeStruct`.

#include "model/ast/member_cache.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <unordered_map>

#include "model/ast/declaration_names.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

namespace {

using FunctionList = std::shared_ptr<const std::vector<Ref<Function>>>;

// The six lists of one class. A published set is never changed: a change publishes a
// new set, so a reader keeps a consistent snapshot without holding the lock.
// The first position of each name in a long list of fields; short lists are walked.
using FieldPositions = std::shared_ptr<const std::map<std::string, std::size_t, std::less<>>>;
constexpr std::size_t kFieldPositionsFrom = 32;

struct MemberLists {
  FieldList fields;
  FieldList fieldsStatic;
  FunctionList functions;
  FunctionList methods;
  FunctionList methodsAbstract;
  FunctionList methodsImplemented;
  // Kept with the lists they index: a lookup of every field of a class of many fields
  // was quadratic.
  FieldPositions fieldPositions;
  FieldPositions staticFieldPositions;
};

FieldPositions PositionsOf(const FieldList& fields) {
  if (!fields || fields->size() < kFieldPositionsFrom) return nullptr;
  auto positions = std::make_shared<std::map<std::string, std::size_t, std::less<>>>();
  for (std::size_t i = 0; i < fields->size(); ++i) positions->emplace((*fields)[i]->Name, i);
  return positions;
}

// The position of the first field of the list named `name`. A field renamed since the
// lists were made (a clash with a nested type appends "!") is not found at its indexed
// position and is looked for in the whole list.
std::optional<std::size_t> FieldPosition(const FieldList& fields, const FieldPositions& positions,
                                         std::string_view name) {
  if (positions) {
    auto it = positions->find(name);
    if (it != positions->end() && (*fields)[it->second]->Name == name) return it->second;
  }
  for (std::size_t i = 0; i < fields->size(); ++i) {
    if ((*fields)[i]->Name == name) return i;
  }
  return std::nullopt;
}

Ref<Variable> FieldNamed(const FieldList& fields, const FieldPositions& positions, std::string_view name) {
  auto at = FieldPosition(fields, positions, name);
  return at ? (*fields)[*at] : nullptr;
}
using Entry = std::shared_ptr<const MemberLists>;

struct Caches {
  std::shared_mutex lock;
  std::unordered_map<const TypeStruct*, Entry> entries;
};
// Never destroyed: classes freed while the process ends still reach it.
Caches& TheCaches() {
  static Caches* caches = new Caches();
  return *caches;
}

// The lock is not re-entrant; a thread that asks for it again would wait for itself
// for ever, so it crashes instead.
thread_local bool tHoldsCacheLock = false;

class HeldMark {
 public:
  HeldMark() {
    if (tHoldsCacheLock) PanicWith("member cache lock taken again by the thread that holds it");
    tHoldsCacheLock = true;
  }
  ~HeldMark() { tHoldsCacheLock = false; }
  HeldMark(const HeldMark&) = delete;
  HeldMark& operator=(const HeldMark&) = delete;
};

struct ExclusiveLock {
  HeldMark mark;
  std::unique_lock<std::shared_mutex> lock{TheCaches().lock};
};
struct SharedLock {
  HeldMark mark;
  std::shared_lock<std::shared_mutex> lock{TheCaches().lock};
};

// How deeply the queries that climb the inheritance follow super types before they
// report a cycle (unverified trees may have one).
constexpr int kMaxInheritanceDepth = 1000;

Error CyclicInheritance(const TypeStruct& s) {
  return NewInternalError(ErrInheritsIsCyclic, Ref<Node>::FromNode(const_cast<TypeStruct*>(&s)));
}

bool Skipped(const Ref<Type>& t) { return !t || IsA<TypeUnsupported>(*t); }

// An instance of a generic type the run cannot see (`JpaRepository<Item, Long>`
// without its library).
bool UnseenInstance(const Ref<Type>& t) {
  Ref<Type> inner = t;
  if (auto pointer = As<TypePointer>(inner)) inner = pointer->Type;
  auto instance = As<TypeGenericInstance>(inner);
  return instance && instance->Type && IsA<TypeUnsupported>(*instance->Type);
}

template <class T>
std::shared_ptr<const std::vector<T>> Share(std::vector<T> v) {
  return std::make_shared<const std::vector<T>>(std::move(v));
}

// Computes the lists of a class. Runs without the lock: resolving inherited types may
// load a dependency, which takes the dependency locks.
Entry Compute(const TypeStruct& s, const Scope& scope) {
  std::vector<Ref<Variable>> fields, statics;
  std::vector<Ref<Function>> functions, methods, abstracts, implemented;
  if (s.Inherits) {
    for (const auto& t : *s.Inherits) {
      if (Skipped(t)) continue;
      auto r = ResolveGenericInstanceAndStruct(scope, t);
      if (r.err) {
        if (ContainsError(r.err, ErrEncounteredTypeUnsupportedNode)) continue;
        PanicWithError(r.err);
      }
      auto v = MakeNode<Variable>();
      v->Name = InheritedFieldName(r.structure->Name);
      v->Type = t;
      v->Modifier = ModifierVisibilityPublic;
      fields.push_back(v);
    }
  }
  if (s.Declarations) {
    for (const auto& d : *s.Declarations) {
      if (!d) continue;
      if (auto f = As<Function>(d)) {
        if (f->Receiver || f->Modifier.IsConstructor()) {
          methods.push_back(f);
          (f->Modifier.IsAbstract() ? abstracts : implemented).push_back(f);
        } else {
          functions.push_back(f);
        }
      } else if (auto group = As<StatementDeclaration>(d)) {
        if (!group->Name) continue;
        for (std::size_t i = 0; i < group->Name->size(); ++i) {
          auto v = MakeNode<Variable>();
          v->Name = (*group->Name)[i];
          // Verification refuses a shorter type list; the field stays untyped then.
          if (group->Type && i < group->Type->size()) v->Type = (*group->Type)[i];
          fields.push_back(v);
        }
      } else if (auto v = As<Variable>(d)) {
        (v->Modifier.IsStatic() ? statics : fields).push_back(v);
      }
    }
  }
  auto m = std::make_shared<MemberLists>();
  m->fields = Share(std::move(fields));
  m->fieldsStatic = Share(std::move(statics));
  m->functions = Share(std::move(functions));
  m->methods = Share(std::move(methods));
  m->methodsAbstract = Share(std::move(abstracts));
  m->methodsImplemented = Share(std::move(implemented));
  m->fieldPositions = PositionsOf(m->fields);
  m->staticFieldPositions = PositionsOf(m->fieldsStatic);
  return m;
}

Entry Find(const TypeStruct* s) {
  SharedLock l;
  auto& entries = TheCaches().entries;
  auto it = entries.find(s);
  return it == entries.end() ? nullptr : it->second;
}

// The class's lists, computed and published on first use. Of two tasks that compute
// them at once, the first to publish wins and both answer with its lists.
Entry EntryOf(const TypeStruct& s, const Scope& scope) {
  if (Entry e = Find(&s)) return e;
  Entry computed = Compute(s, scope);
  ExclusiveLock l;
  auto [it, inserted] = TheCaches().entries.try_emplace(&s, computed);
  return it->second;
}

// Removes the class's entry; the lists are freed after the lock is released, since
// freeing them may free nodes (classes among them) whose destruction asks the cache.
void Drop(const TypeStruct* s) {
  Entry old;
  {
    ExclusiveLock l;
    auto& entries = TheCaches().entries;
    auto it = entries.find(s);
    if (it == entries.end()) return;
    old = std::move(it->second);
    entries.erase(it);
  }
}

template <class T>
std::shared_ptr<const std::vector<Ref<T>>> WithoutFirstNamed(const std::shared_ptr<const std::vector<Ref<T>>>& list,
                                                             const std::string& name) {
  std::vector<Ref<T>> out = *list;
  for (auto it = out.begin(); it != out.end(); ++it) {
    if ((*it)->Name == name) {
      out.erase(it);
      break;
    }
  }
  return Share(std::move(out));
}

enum class Query { Functions, Methods, Abstract, Implemented };

const FunctionList& ListOf(const MemberLists& m, Query q) {
  switch (q) {
    case Query::Functions: return m.functions;
    case Query::Methods: return m.methods;
    case Query::Abstract: return m.methodsAbstract;
    case Query::Implemented: return m.methodsImplemented;
  }
  return m.functions;
}

FunctionsResult WithInherited(const TypeStruct& s, const Scope& scope, Query q, int depth);

// The same query of a type with members: a class, or the class of a generic instance.
FunctionsResult WithInheritedOf(const Scope& scope, const Ref<Node>& t, Query q, int depth) {
  if (auto s = As<TypeStruct>(t)) return WithInherited(*s, scope, q, depth);
  if (auto g = As<TypeGenericInstance>(t)) {
    auto [r, err] = ResolveReferences(scope, g->Type);
    if (err) return {{}, err};
    auto s = As<TypeStruct>(r);
    if (!s) return {{}, NewInternalError(ErrUnsupportedType, t)};
    return WithInherited(*s, scope, q, depth);
  }
  return {{}, NewInternalError(ErrUnsupportedType, t)};
}

FunctionsResult WithInherited(const TypeStruct& s, const Scope& scope, Query q, int depth) {
  if (depth > kMaxInheritanceDepth) return {{}, CyclicInheritance(s)};
  std::vector<Ref<Function>> own = *ListOf(*EntryOf(s, scope), q);
  std::vector<Ref<Function>> collected;
  auto collect = [&](const List<Ref<Type>>& supers) -> Error {
    if (!supers) return nullptr;
    for (const auto& t : *supers) {
      if (Skipped(t)) continue;
      auto [r, err] = ResolveWithPointers(scope, t);
      if (err) return err;
      if (!r || !r->IsFamily(Family::TypeWithMethods)) continue;
      auto [fs, ferr] = WithInheritedOf(scope, r, q, depth + 1);
      if (ferr) return ferr;
      collected.insert(collected.end(), fs.begin(), fs.end());
    }
    return nullptr;
  };
  if (!s.Modifier.IsInterface()) {
    if (Error err = collect(s.Implements)) return {{}, err};
  }
  if (Error err = collect(s.Inherits)) return {{}, err};
  if (q != Query::Functions) {
    own.insert(own.end(), collected.begin(), collected.end());
    return {std::move(own), nullptr};
  }
  // Only own functions hide inherited ones, by member name with the overload suffix.
  std::set<std::string> ownNames;
  for (const auto& f : own) ownNames.insert(FunctionName(f->Name));
  for (const auto& f : collected) {
    if (!ownNames.contains(FunctionName(f->Name))) own.push_back(f);
  }
  return {std::move(own), nullptr};
}

std::vector<Ref<Function>> ByName(std::vector<Ref<Function>> fs, std::string_view name) {
  std::vector<Ref<Function>> out;
  for (auto& f : fs) {
    if (FunctionName(SplitMangledName(f->Name).first) == name) out.push_back(std::move(f));
  }
  return out;
}

Error WalkMethods(const TypeStruct& s, Scope& scope,
                  const std::function<Error(Scope&, const Ref<Function>&)>& visitor, int depth);

// Runs `body` with the instance's type arguments bound to its class's parameters; the
// levels close on every way out.
Error WithInstanceBound(Scope& scope, TypeGenericInstance& instance, const std::function<Error()>& body) {
  int64_t atEntry = scope.CurrentScopeLevel();
  if (Error verr = instance.ScopeVisit(scope)) {
    if (scope.CurrentScopeLevel() > atEntry) scope.PopToScopeLevel(atEntry);
    return verr;
  }
  auto close = [&] {
    instance.ScopeExit(scope);
    if (scope.CurrentScopeLevel() > atEntry) scope.PopToScopeLevel(atEntry);
  };
  Error result;
  try {
    result = body();
  } catch (...) {
    close();
    throw;
  }
  close();
  return result;
}

// Walks the methods of one super type: a generic instance has its type arguments bound
// while its class is walked, and its levels close on every way out.
Error WalkSuperMethods(Scope& scope, const Ref<Type>& t,
                       const std::function<Error(Scope&, const Ref<Function>&)>& visitor, int depth) {
  auto [r, err] = ResolveWithPointers(scope, t);
  if (err) return err;
  auto instance = As<TypeGenericInstance>(r);
  Ref<Type> target = instance ? instance->Type : r;
  if (!instance) {
    auto [c, cerr] = ResolveStruct(scope, target);
    if (cerr) return cerr;
    return WalkMethods(*c, scope, visitor, depth + 1);
  }
  return WithInstanceBound(scope, *instance, [&]() -> Error {
    auto [c, cerr] = ResolveStruct(scope, target);
    return cerr ? cerr : WalkMethods(*c, scope, visitor, depth + 1);
  });
}

Error WalkMethods(const TypeStruct& s, Scope& scope,
                  const std::function<Error(Scope&, const Ref<Function>&)>& visitor, int depth) {
  if (depth > kMaxInheritanceDepth) return CyclicInheritance(s);
  for (const auto& m : s.Methods(scope)) {
    if (Error err = visitor(scope, m)) return err;
  }
  for (const auto* supers : {&s.Implements, &s.Inherits}) {
    if (!*supers) continue;
    for (const auto& t : **supers) {
      if (Skipped(t)) continue;
      if (Error err = WalkSuperMethods(scope, t, visitor, depth)) return err;
    }
  }
  return nullptr;
}

// The methods of `s` and of the supertypes the run can see, in the order of
// `WithInherited`. Where `s` is reached through a generic instance (`bound`), its type
// parameters are bound to the chain's arguments, and each method comes as a copy with
// its parameter and result types resolved there: `existsById(ID)` of
// `CrudRepository<T, ID>` reads `existsById(Long)` below `JpaRepository<Item, Long>`.
Error AppendSeenMethods(const TypeStruct& s, Scope& scope, bool bound, std::vector<Ref<Function>>& out, int depth) {
  if (depth > kMaxInheritanceDepth) return CyclicInheritance(s);
  for (const auto& f : s.Methods(scope)) {
    if (!bound || !f) {
      out.push_back(f);
      continue;
    }
    auto [seen, err] = resolveNested(scope, f, resolveOptionTypeReferenceForTypeStruct |
                                                   resolveOptionTypeReferenceForTypeEnum |
                                                   resolveOptionTypeReferenceForTypeAlias);
    // A signature that does not resolve here (a generic method's own parameters) keeps
    // its declared types, as it had before any binding.
    auto copy = As<Function>(seen);
    out.push_back(err || !copy ? f : copy);
  }
  auto walk = [&](const List<Ref<Type>>& supers) -> Error {
    if (!supers) return nullptr;
    for (const auto& t : *supers) {
      if (Skipped(t) || UnseenInstance(t)) continue;
      auto [r, err] = ResolveWithPointers(scope, t);
      if (err) return err;
      if (!r || !r->IsFamily(Family::TypeWithMethods)) continue;
      auto instance = As<TypeGenericInstance>(r);
      if (!instance) {
        auto [c, cerr] = ResolveStruct(scope, r);
        if (cerr) return cerr;
        if (Error e = AppendSeenMethods(*c, scope, bound, out, depth + 1)) return e;
        continue;
      }
      Error result = WithInstanceBound(scope, *instance, [&]() -> Error {
        auto [c, cerr] = ResolveStruct(scope, instance->Type);
        return cerr ? cerr : AppendSeenMethods(*c, scope, true, out, depth + 1);
      });
      if (result) return result;
    }
    return nullptr;
  };
  if (!s.Modifier.IsInterface()) {
    if (Error err = walk(s.Implements)) return err;
  }
  return walk(s.Inherits);
}

Error AppendFieldsWithInherited(const TypeStruct& s, const Scope& scope, std::vector<Ref<Variable>>& out,
                                int depth) {
  if (depth > kMaxInheritanceDepth) return CyclicInheritance(s);
  FieldList fields = s.Fields(scope);  // held: another task may publish a new list
  for (const auto& f : *fields) {
    out.push_back(f);
    if (!IsInheritedFieldName(f->Name)) continue;
    auto [c, err] = ResolveStruct(scope, f->Type);
    if (err) return err;
    if (Error e = AppendFieldsWithInherited(*c, scope, out, depth + 1)) return e;
  }
  return nullptr;
}

std::pair<Ref<TypeStruct>, Error> DeclaringType(const TypeStruct& s, const Scope& scope, std::string_view name,
                                                int depth) {
  if (depth > kMaxInheritanceDepth) return {nullptr, CyclicInheritance(s)};
  if (s.Field(scope, name) || s.StaticField(scope, name)) {
    return {Ref<TypeStruct>::FromNode(const_cast<TypeStruct*>(&s)), nullptr};
  }
  FieldList fields = s.Fields(scope);  // held: another task may publish a new list
  for (const auto& f : *fields) {
    if (!IsInheritedFieldName(f->Name)) continue;
    auto [c, err] = ResolveStruct(scope, f->Type);
    if (err) return {nullptr, err};
    auto [found, ferr] = DeclaringType(*c, scope, name, depth + 1);
    if (ferr || found) return {found, ferr};
  }
  return {nullptr, nullptr};
}

using ExpressionResult = std::pair<Ref<Expression>, Error>;

Ref<ExpressionSelect> SuperSelect(const Ref<Expression>& element, const TypeStruct& super) {
  return MakeNode<ExpressionSelect>(element, InheritedFieldName(super.Name));
}

ExpressionResult MemberAccess(const TypeStruct& s, const Scope& scope, const Ref<Expression>& element,
                              std::string_view name, const location::CompactFileRange& range, int depth) {
  if (depth > kMaxInheritanceDepth) return {nullptr, CyclicInheritance(s)};
  if (s.Field(scope, name)) {
    auto sel = MakeNode<ExpressionSelect>(element, std::string(name));
    sel->CompactFileRange = range;
    return {sel, nullptr};
  }
  if (!s.Inherits) return {nullptr, nullptr};
  for (const auto& t : *s.Inherits) {
    if (Skipped(t)) continue;
    auto [c, err] = ResolveStruct(scope, t);
    if (err) return {nullptr, err};
    auto r = MemberAccess(*c, scope, SuperSelect(element, *c), name, range, depth + 1);
    if (r.second || r.first) return r;
  }
  return {nullptr, nullptr};
}

// The first answer of `search` over the super classes, inherited before implemented,
// that finds something or fails.
template <class Search>
ExpressionResult FirstInSuperClasses(const TypeStruct& s, const Scope& scope, const Search& search) {
  for (const auto* supers : {&s.Inherits, &s.Implements}) {
    if (!*supers) continue;
    for (const auto& t : **supers) {
      if (Skipped(t)) continue;
      auto [c, err] = ResolveStruct(scope, t);
      if (err) return {nullptr, err};
      auto r = search(*c);
      if (r.second || r.first) return r;
    }
  }
  return {nullptr, nullptr};
}

bool DeclaresStaticVariable(const TypeStruct& s, const std::string& qualified) {
  if (!s.Declarations) return false;
  for (const auto& d : *s.Declarations) {
    auto v = As<Variable>(d);
    if (v && v->Modifier.IsStatic() && v->Name == qualified) return true;
  }
  return false;
}

ExpressionResult StaticFieldAccess(const TypeStruct& s, const Scope& scope, std::string_view name,
                                   const location::CompactFileRange& range, int depth) {
  if (depth > kMaxInheritanceDepth) return {nullptr, CyclicInheritance(s)};
  std::string qualified = JoinSymbolAndIdentifier(s.Name, name);
  if (DeclaresStaticVariable(s, qualified)) {
    auto id = MakeNode<Identifier>(qualified);
    id->CompactFileRange = range;
    return {id, nullptr};
  }
  return FirstInSuperClasses(s, scope, [&](const TypeStruct& c) {
    return StaticFieldAccess(c, scope, name, range, depth + 1);
  });
}

ExpressionResult SuperTypeAccess(const TypeStruct& s, const Scope& scope, const Ref<Expression>& element,
                                 const Ref<Type>& super, int depth) {
  if (depth > kMaxInheritanceDepth) return {nullptr, CyclicInheritance(s)};
  if (s.Compare(super.raw()) == 0) return {element, nullptr};
  return FirstInSuperClasses(s, scope, [&](const TypeStruct& c) {
    return SuperTypeAccess(c, scope, SuperSelect(element, c), super, depth + 1);
  });
}

// The class behind a type for the package functions over types.
std::pair<Ref<TypeStruct>, Error> ClassForFields(const Scope& scope, const Ref<Type>& typ) {
  auto [t, err] = ResolveReferencesAndAliases(scope, typ);
  if (err) return {nullptr, err};
  if (auto g = As<TypeGenericInstance>(t)) {
    auto [b, berr] = ResolveReferences(scope, g->Type);
    if (berr) return {nullptr, berr};
    t = b;
  }
  auto s = As<TypeStruct>(t);
  if (!s) return {nullptr, NewInternalError(ErrNotATypeStruct, t)};
  return {s, nullptr};
}

}  // namespace

std::string InheritedFieldName(std::string_view superClassName) { return "@" + std::string(superClassName); }
bool IsReservedIdentifier(std::string_view name) { return name.starts_with("@@"); }
std::string ReservedIdentifier(std::string_view name) { return "@@" + std::string(name); }
std::string TrimReservedIdentifierPrefix(std::string_view name) {
  return std::string(IsReservedIdentifier(name) ? name.substr(2) : name);
}
bool IsInheritedFieldName(std::string_view name) { return name.starts_with("@") && !IsReservedIdentifier(name); }

TypeStruct::~TypeStruct() {
  // The cache is keyed by identity: a class freed must not leave lists that a new
  // class at the same address would find.
  if (Find(this)) Drop(this);
  ForgetDeclarationNames(this);
}

void TypeStruct::init(const Scope& scope) const { (void)EntryOf(*this, scope); }

void TypeStruct::InvalidateMemberCache() const { Drop(this); }

Error TypeStruct::UnsafeRemoveMember(const Ref<ast::Declaration>& member) const {
  auto fn = As<ast::Function>(member);
  auto var = As<ast::Variable>(member);
  if (!fn && !var) {
    if (member && (IsA<TypeStruct>(*member) || IsA<TypeEnum>(*member))) return nullptr;
    return NewInternalError(ErrUnsupportedType, member);
  }
  Entry old;
  ExclusiveLock l;
  auto& entries = TheCaches().entries;
  auto it = entries.find(this);
  if (it == entries.end()) return nullptr;
  old = it->second;
  auto changed = std::make_shared<MemberLists>(*old);
  if (fn) {
    changed->functions = WithoutFirstNamed(old->functions, fn->Name);
    changed->methods = WithoutFirstNamed(old->methods, fn->Name);
    changed->methodsAbstract = WithoutFirstNamed(old->methodsAbstract, fn->Name);
    changed->methodsImplemented = WithoutFirstNamed(old->methodsImplemented, fn->Name);
  } else {
    changed->fields = WithoutFirstNamed(old->fields, var->Name);
    changed->fieldsStatic = WithoutFirstNamed(old->fieldsStatic, var->Name);
    changed->fieldPositions = PositionsOf(changed->fields);
    changed->staticFieldPositions = PositionsOf(changed->fieldsStatic);
  }
  it->second = std::move(changed);
  // `old` outlives the lock (declared before it), so the lists it alone held are freed
  // after the lock is released.
  return nullptr;
}

FieldList TypeStruct::Fields(const Scope& scope) const { return EntryOf(*this, scope)->fields; }
FieldList TypeStruct::StaticFields(const Scope& scope) const { return EntryOf(*this, scope)->fieldsStatic; }

Ref<ast::Variable> TypeStruct::Field(const Scope& scope, std::string_view name) const {
  Entry e = EntryOf(*this, scope);  // held: another task may publish new lists
  return FieldNamed(e->fields, e->fieldPositions, name);
}

Ref<ast::Variable> TypeStruct::StaticField(const Scope& scope, std::string_view name) const {
  std::string qualified = JoinSymbolAndIdentifier(Name, name);
  Entry e = EntryOf(*this, scope);
  return FieldNamed(e->fieldsStatic, e->staticFieldPositions, qualified);
}

std::pair<int64_t, bool> TypeStruct::FieldIndex(const Scope& scope, std::string_view name) const {
  Entry e = EntryOf(*this, scope);
  auto at = FieldPosition(e->fields, e->fieldPositions, name);
  return at ? std::pair<int64_t, bool>{static_cast<int64_t>(*at), true} : std::pair<int64_t, bool>{0, false};
}

std::vector<Ref<ast::Function>> TypeStruct::Functions(const Scope& scope) const {
  return *EntryOf(*this, scope)->functions;
}
std::vector<Ref<ast::Function>> TypeStruct::Methods(const Scope& scope) const {
  return *EntryOf(*this, scope)->methods;
}
std::vector<Ref<ast::Function>> TypeStruct::MethodsAbstract(const Scope& scope) const {
  return *EntryOf(*this, scope)->methodsAbstract;
}
std::vector<Ref<ast::Function>> TypeStruct::MethodsImplemented(const Scope& scope) const {
  return *EntryOf(*this, scope)->methodsImplemented;
}
std::vector<Ref<ast::Function>> TypeStruct::FunctionsByName(const Scope& scope, std::string_view name) const {
  return ByName(Functions(scope), name);
}
std::vector<Ref<ast::Function>> TypeStruct::MethodsByName(const Scope& scope, std::string_view name) const {
  return ByName(Methods(scope), name);
}

FunctionsResult TypeStruct::FunctionsWithInherited(const Scope& scope) const {
  return WithInherited(*this, scope, Query::Functions, 0);
}
FunctionsResult TypeStruct::MethodsWithInherited(const Scope& scope) const {
  return WithInherited(*this, scope, Query::Methods, 0);
}
FunctionsResult TypeStruct::MethodsAbstractWithInherited(const Scope& scope) const {
  return WithInherited(*this, scope, Query::Abstract, 0);
}
FunctionsResult TypeStruct::MethodsImplementedWithInherited(const Scope& scope) const {
  return WithInherited(*this, scope, Query::Implemented, 0);
}

Error TypeStruct::WalkMethodsWithInherited(
    Scope& scope, const std::function<Error(Scope&, const Ref<ast::Function>&)>& visitor) const {
  return WalkMethods(*this, scope, visitor, 0);
}

std::pair<std::vector<Ref<ast::Variable>>, Error> TypeStruct::FieldsIncludingInheritedFields(
    const Scope& scope) const {
  std::vector<Ref<ast::Variable>> out;
  if (Error err = AppendFieldsWithInherited(*this, scope, out, 0)) return {{}, err};
  return {std::move(out), nullptr};
}

std::pair<Ref<TypeStruct>, Error> TypeStruct::DeclaringTypeForField(const Scope& scope, std::string_view name) const {
  return DeclaringType(*this, scope, name, 0);
}

std::pair<Ref<Expression>, Error> TypeStruct::ExpressionMemberAccess(const Scope& scope,
                                                                     const Ref<Expression>& element,
                                                                     std::string_view name,
                                                                     const location::CompactFileRange& range) const {
  return MemberAccess(*this, scope, element, name, range, 0);
}

std::pair<Ref<Expression>, Error> TypeStruct::ExpressionStaticFieldAccess(
    const Scope& scope, std::string_view name, const location::CompactFileRange& range) const {
  return StaticFieldAccess(*this, scope, name, range, 0);
}

std::pair<Ref<Expression>, Error> TypeStruct::ExpressionSuperTypeAccess(const Scope& scope,
                                                                        const Ref<Expression>& element,
                                                                        const Ref<ast::Type>& super) const {
  return SuperTypeAccess(*this, scope, element, super, 0);
}

std::pair<FieldList, Error> Fields(const Scope& scope, const Ref<Type>& typ) {
  auto [s, err] = ClassForFields(scope, typ);
  if (err) return {nullptr, err};
  return {s->Fields(scope), nullptr};
}

std::pair<std::vector<Ref<Variable>>, Error> FieldsIncludingInheritedFields(const Scope& scope,
                                                                            const Ref<Type>& typ) {
  auto [s, err] = ClassForFields(scope, typ);
  if (err) return {{}, err};
  return s->FieldsIncludingInheritedFields(scope);
}

FunctionsResult FunctionsWithInheritedOf(const Scope& scope, const Ref<Node>& typ) {
  return WithInheritedOf(scope, typ, Query::Functions, 0);
}
FunctionsResult MethodsWithInheritedOf(const Scope& scope, const Ref<Node>& typ) {
  return WithInheritedOf(scope, typ, Query::Methods, 0);
}
FunctionsResult MethodsWithSeenInheritedOf(Scope& scope, const Ref<TypeStruct>& typ) {
  if (!typ) return {{}, NewInternalError(ErrUnsupportedType, typ)};
  std::vector<Ref<Function>> out;
  if (Error err = AppendSeenMethods(*typ, scope, false, out, 0)) return {{}, err};
  return {std::move(out), nullptr};
}
FunctionsResult MethodsAbstractWithInheritedOf(const Scope& scope, const Ref<Node>& typ) {
  return WithInheritedOf(scope, typ, Query::Abstract, 0);
}
FunctionsResult MethodsImplementedWithInheritedOf(const Scope& scope, const Ref<Node>& typ) {
  return WithInheritedOf(scope, typ, Query::Implemented, 0);
}

void detail::WithMemberCacheLockHeld(const std::function<void()>& f) {
  ExclusiveLock l;
  f();
}

}  // namespace kelvatrix::model::ast
