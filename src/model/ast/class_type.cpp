// Class types: cloning, their declarations, the inheritance relations by name and the
// verification of a class against a scope. Member queries are in member_cache.cpp.

#include "model/ast/class_type.h"

#include "model/ast/naming.h"
#include "model/ast/nodes.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

namespace {

// How deeply the relations follow super classes before they report a cycle; verified
// classes never come near it, unverified trees may loop.
constexpr int kMaxInheritanceDepth = 1000;

// Casts const away because a Ref is built from a mutable node. The helpers use the result only as
// the data of an error, never to change the class.
Ref<Node> Self(const TypeStruct& s) { return Ref<Node>::FromNode(const_cast<TypeStruct*>(&s)); }

// For the relations by name an absent or unsupported super type is no obstacle, it just cannot
// match. Verification and Lookup skip only the unsupported ones and hand a null entry to the
// resolver.
bool Skipped(const Ref<Type>& t) { return !t || IsA<TypeUnsupported>(*t); }

// Duplicates are compared by the full name, while the rules for '@' look at what FunctionName
// leaves of it: "p/A//@m" is judged as "@m". A name enters the set only after it has passed, and
// the caller keeps one set per class.
Error CheckMemberName(const std::string& name, std::set<std::string>& names, const Ref<Node>& cls) {
  if (name.empty()) return NewInternalError(ErrMissingName, cls);
  if (names.contains(name)) return NewInternalError(ErrNameAlreadyDefined, cls);
  std::string m = FunctionName(name);
  bool leadingOk = true;
  // The longer prefix has to be tested first, since "@@" also starts with "@" and would pass the
  // size test of the second branch. "@@x" passes, "@@" is too short and "@@@x" fails on its third
  // character.
  if (m.starts_with("@@")) {
    leadingOk = m.size() > 2 && m[2] != '@';
  } else if (m.starts_with("@")) {
    leadingOk = m.size() > 1;
  }
  if (!leadingOk) return NewInternalError(ErrInvalidMemberNameLeadingAt, name);
  // The search starts behind the leading '@' signs, so only later ones count: in "@x@" it starts
  // at index 1 and finds index 2. This error is returned as the bare catalogue value, without
  // data, and callers may compare it directly.
  if (m.find('@', m.find_first_not_of('@')) != std::string::npos) return ErrInvalidNameAtCharacterNotAtBeginning;
  names.insert(name);
  return nullptr;
}

// A function member placed at line 0, column 0 of a class that has a position.
bool AtZeroLocation(const Node& n) {
  const auto& start = n.CompactFileRange.Start;
  return start.Line() == 0 && start.Column() == 0;
}

// Stops at the first failure. An absent list passes, but an absent entry in it does not. All kinds
// of members share one set of names, so a field and a method cannot have the same name.
Error VerifyDeclarations(const TypeStruct& s, const Ref<Node>& self) {
  if (!s.Declarations) return nullptr;
  std::set<std::string> names;
  // The location rule for functions applies only if the class has a position itself; classes built
  // without one pass with any member location.
  bool positioned = s.CompactFileRange.Start.IsValid();
  for (const auto& d : *s.Declarations) {
    if (!d) return NewInternalError(ErrUnknownNodeType, self);
    switch (d->KindOf()) {
      case NodeKind::StatementDeclaration: {
        // A group is refused in an interface whatever its modifiers, unlike the single variable
        // below, which passes if it is static. The test comes before the names are looked at.
        if (s.Modifier.IsInterface()) return NewInternalError(ErrUnsupportedInterfaceField, self);
        auto group = As<StatementDeclaration>(d);
        if (group->Name) {
          for (const auto& n : *group->Name) {
            if (Error err = CheckMemberName(n, names, self)) return err;
          }
        }
        break;
      }
      case NodeKind::Function: {
        auto f = As<Function>(d);
        if (Error err = CheckMemberName(f->Name, names, self)) return err;
        // In an abstract class a function without a body must say that it is abstract. Interfaces
        // are covered too, since Verify has already required the abstract modifier of them.
        if (s.Modifier.IsAbstract() && !f->Modifier.IsAbstract() && !f->Body) {
          return NewInternalError(ErrMissingBodyOrAbstractModifier, d);
        }
        if (positioned && AtZeroLocation(*f)) return NewInternalError(ErrInvalidLocation, d);
        break;
      }
      case NodeKind::TypeEnum:
        if (Error err = CheckMemberName(As<TypeEnum>(d)->Name, names, self)) return err;
        break;
      case NodeKind::TypeStruct:
        if (Error err = CheckMemberName(As<TypeStruct>(d)->Name, names, self)) return err;
        break;
      case NodeKind::Variable: {
        auto v = As<Variable>(d);
        // A static variable is not part of what an instance holds, so an interface may declare it;
        // its name is still checked against the other members.
        if (s.Modifier.IsInterface() && !v->Modifier.IsStatic()) return NewInternalError(ErrUnsupportedInterfaceField, d);
        if (Error err = CheckMemberName(v->Name, names, self)) return err;
        break;
      }
      default:
        return NewInternalError(ErrUnknownNodeType, self);
    }
  }
  return nullptr;
}

// The type behind a super type: pointers and aliases followed, a generic instance
// replaced by its class.
TypeResult ResolveSuper(const Scope& scope, const Ref<Type>& t) {
  // The error is tested before the type is used. For an instance such as p/G with an argument, the
  // result is the class p/G itself, so callers can test its modifiers without knowing about
  // instances.
  auto [r, err] = ResolveWithPointers(scope, t);
  if (err) return {nullptr, err};
  if (auto g = As<TypeGenericInstance>(r)) return ResolveReferencesAndAliases(scope, g->Type);
  return {r, nullptr};
}

// An absent list means no super type; a present but empty one is an error, which keeps a single
// form for that state. The number of super types is tested before any is resolved, so two unknown
// names give the multiple inheritance error.
Error VerifyInherits(const Scope& scope, const TypeStruct& s, const Ref<Node>& self) {
  if (!s.Inherits) return nullptr;
  if (s.Inherits->empty()) return NewInternalError(ErrInheritsShouldBeNilIfEmpty, self);
  if (s.Inherits->size() > 1 && !s.Modifier.IsInterface()) {
    return NewInternalError(ErrUnsupportedMultipleInheritance, self);
  }
  for (const auto& t : *s.Inherits) {
    if (t && IsA<TypeUnsupported>(*t)) continue;
    auto [r, err] = ResolveSuper(scope, t);
    if (err) return err;
    // Tested a second time after resolving, because a name or an alias can lead to an unsupported
    // type although the entry itself is none.
    if (r && IsA<TypeUnsupported>(*r)) continue;
    auto c = As<TypeStruct>(r);
    if (!c) return NewInternalError(ErrUnsupportedInheritanceType, self);
    if (c->Modifier.IsFinal()) return NewInternalError(ErrCannotInheritFinalClass, self);
  }
  return nullptr;
}

Error VerifyImplements(const Scope& scope, const TypeStruct& s, const Ref<Node>& self) {
  if (!s.Implements) return nullptr;
  if (s.Implements->empty()) return NewInternalError(ErrImplementsShouldBeNilIfEmpty, self);
  // An interface extends others through Inherits, so a present Implements list is refused there
  // even if its entries are all interfaces.
  if (s.Modifier.IsInterface()) return NewInternalError(ErrUnsupportedInheritanceType, self);
  for (const auto& t : *s.Implements) {
    if (t && IsA<TypeUnsupported>(*t)) continue;
    auto [r, err] = ResolveSuper(scope, t);
    if (err) return err;
    auto c = As<TypeStruct>(r);
    if (!c || !c->Modifier.IsInterface()) return NewInternalError(ErrUnsupportedImplementsType, self);
  }
  return nullptr;
}

// Follows the super types depth first and reports the first name it meets twice. Names are never
// taken out of the set, so each start needs a new object. For p/A and p/B inheriting from each
// other the set grows to p/A, p/B, and the second p/A is the error.
class CycleCheck {
 public:
  explicit CycleCheck(const Scope& scope) : scope_(scope) {}

  Error Check(const Ref<TypeNamed>& t) {
    std::string name = t->TypeName();
    if (names_.contains(name)) return NewInternalError(ErrInheritsIsCyclic, t);
    names_.insert(name);
    auto r = ResolveGenericInstanceAndTypeNamed(scope_, t);
    if (r.err) return r.err;
    // Nothing is known of an unsupported type's parents, so this branch ends without an error.
    if (IsA<TypeUnsupported>(*r.named)) return nullptr;
    auto c = As<TypeStruct>(r.named);
    if (!c) return NewInternalError(ErrUnsupportedInheritanceType, r.named);
    if (!c->Inherits) return nullptr;
    for (const auto& p : *c->Inherits) {
      // Inherits can hold types that have no name of their own, while Check needs a named one. The
      // recursive call then tests that name before it goes deeper.
      auto pr = ResolveGenericInstanceAndTypeNamed(scope_, p);
      if (pr.err) return pr.err;
      if (Error err = Check(pr.named)) return err;
    }
    return nullptr;
  }

 private:
  const Scope& scope_;
  std::set<std::string> names_;
};

// Super classes are entered first and own members last, so a later write hides an inherited one:
// with x and y in p/B and x in p/A, x ends at p/A's member and y at p/B's. Among several super
// types the later one wins.
Error Lookup(const TypeStruct& s, const Scope& scope, std::map<std::string, Ref<Declaration>>& m, int depth) {
  if (depth > kMaxInheritanceDepth) return NewInternalError(ErrInheritsIsCyclic, Self(s));
  if (s.Inherits) {
    for (const auto& t : *s.Inherits) {
      if (t && IsA<TypeUnsupported>(*t)) continue;
      // Generic instances are not replaced by their class here, unlike in ResolveSuper, so
      // inheriting from one ends in the error below.
      auto [r, err] = ResolveWithPointers(scope, t);
      if (err) return err;
      auto c = As<TypeStruct>(r);
      if (!c) return NewInternalError(ErrUnsupportedInheritanceType, Self(s));
      if (Error e = Lookup(*c, scope, m, depth + 1)) return e;
    }
  }
  if (!s.Declarations) return nullptr;
  for (const auto& d : *s.Declarations) {
    if (!d) continue;
    // A group of fields has no single name: each of its names leads to it.
    if (auto group = As<StatementDeclaration>(d)) {
      if (group->Name) {
        for (const auto& n : *group->Name) m[n] = d;
      }
      continue;
    }
    m[d->DeclarationName()] = d;
  }
  return nullptr;
}

// Classes are matched by name, not by identity. The class's own name is not tested, only those of
// its super types. The first match or error ends the search, so an unresolved super type hides
// whatever follows it.
std::pair<bool, Error> InheritsFromClass(const TypeStruct& s, const Scope& scope, const TypeStruct& super, int depth) {
  if (depth > kMaxInheritanceDepth) return {false, NewInternalError(ErrInheritsIsCyclic, Self(s))};
  if (!s.Inherits) return {false, nullptr};
  for (const auto& t : *s.Inherits) {
    if (Skipped(t)) continue;
    auto [c, err] = ResolveStruct(scope, t);
    if (err) return {false, err};
    if (c->Name == super.Name) return {true, nullptr};
    auto r = InheritsFromClass(*c, scope, super, depth + 1);
    if (r.first || r.second) return r;
  }
  return {false, nullptr};
}

// Only a class that is no interface can implement, and only an interface can be implemented; other
// pairs are false without an error. For p/A below p/B below p/C, which implements p/J, which
// inherits from p/I, the search climbs to p/C and finds p/I through p/J.
std::pair<bool, Error> ImplementsClass(const TypeStruct& s, const Scope& scope, const TypeStruct& super, int depth) {
  if (depth > kMaxInheritanceDepth) return {false, NewInternalError(ErrInheritsIsCyclic, Self(s))};
  if (!super.Modifier.IsInterface() || s.Modifier.IsInterface()) return {false, nullptr};
  if (s.Implements) {
    for (const auto& t : *s.Implements) {
      if (Skipped(t)) continue;
      auto [c, err] = ResolveStruct(scope, t);
      if (err) return {false, err};
      if (c->Name == super.Name) return {true, nullptr};
      if (c->Modifier.IsInterface()) {
        // The depth starts again at 0, since the chain of interfaces is counted apart from the
        // chain of classes that led here.
        auto r = InheritsFromClass(*c, scope, super, 0);
        if (r.first || r.second) return r;
      }
    }
  }
  if (s.Inherits) {
    for (const auto& t : *s.Inherits) {
      if (Skipped(t)) continue;
      auto [c, err] = ResolveStruct(scope, t);
      if (err) return {false, err};
      auto r = ImplementsClass(*c, scope, super, depth + 1);
      if (r.first || r.second) return r;
    }
  }
  return {false, nullptr};
}

}  // namespace

// The lists are copied but their elements are shared, so removing a member from the clone leaves
// the source alone, while changing a member changes both. Position and annotations are not carried
// over. A new field that belongs to the type must be added here.
Ref<TypeStruct> TypeStruct::Clone() const {
  auto c = MakeNode<TypeStruct>();
  c->Name = Name;
  c->Modifier = Modifier;
  c->TypeParameters = TypeParameters;
  c->Declarations = Declarations;
  c->Paddings = Paddings;
  c->Inherits = Inherits;
  c->Implements = Implements;
  return c;
}

std::set<std::string> TypeParameterNames(const TypeStruct& s) {
  std::set<std::string> names;
  if (s.TypeParameters) {
    for (const auto& p : *s.TypeParameters) {
      if (p) names.insert(p->Name);
    }
  }
  return names;
}

// Functions and nested classes are compared by their FunctionName, fields by the name as stored.
// "Inner" therefore finds p/A//Inner, while "p/A//x" does not find a field stored as "x".
bool TypeStruct::DeclaresNameDirectly(std::string_view name) const {
  if (!Declarations) return false;
  for (const auto& d : *Declarations) {
    if (!d) continue;
    if (auto f = As<ast::Function>(d)) {
      if (FunctionName(f->Name) == name) return true;
    } else if (auto v = As<Variable>(d)) {
      if (v->Name == name) return true;
    } else if (auto group = As<StatementDeclaration>(d)) {
      if (group->Name) {
        for (const auto& n : *group->Name) {
          if (n == name) return true;
        }
      }
    } else if (auto s = As<TypeStruct>(d)) {
      if (FunctionName(s->Name) == name) return true;
    }
  }
  return false;
}

std::pair<std::map<std::string, Ref<ast::Declaration>>, Error> TypeStruct::DeclarationsLookupWithInherits(
    const Scope& scope) const {
  std::map<std::string, Ref<ast::Declaration>> m;
  // Lookup may have filled part of the map before it failed; that part is dropped and the caller
  // gets an empty map.
  if (Error err = declarationsLookupWithInherits(scope, m)) return {{}, err};
  return {std::move(m), nullptr};
}

Error TypeStruct::declarationsLookupWithInherits(const Scope& scope,
                                                 std::map<std::string, Ref<ast::Declaration>>& m) const {
  return Lookup(*this, scope, m, 0);
}

std::pair<bool, Error> TypeStruct::InheritsFrom(const Scope& scope, const Ref<TypeStruct>& super) const {
  if (!super) return {false, nullptr};
  return InheritsFromClass(*this, scope, *super, 0);
}

std::pair<bool, Error> TypeStruct::ImplementsExplicitly(const Scope& scope, const Ref<TypeStruct>& super) const {
  if (!super) return {false, nullptr};
  return ImplementsClass(*this, scope, *super, 0);
}

std::pair<std::vector<Ref<TypeStruct>>, Error> TypeStruct::DependentStructTypes(Scope& scope) {
  std::vector<Ref<TypeStruct>> out;
  // The walk begins with this class, so it is the first entry, and an outer class comes before the
  // ones nested in it. If the walk fails, the classes found so far are returned along with the
  // error.
  Error err = Walk(&scope, false, [&](Scope*, Node& n) -> WalkAnswer {
    if (auto s = As<TypeStruct>(n)) out.push_back(s);
    return {};
  });
  return {std::move(out), err};
}

Error TypeStruct::VerifyNoCyclicInheritance(const Scope& scope) const {
  return CycleCheck(scope).Check(Ref<TypeNamed>::FromNode(const_cast<TypeStruct*>(this)));
}

// Cheap tests of the class alone come first, those that resolve names in the scope last. With
// several faults the first in this order is reported, and tests rely on that.
Error TypeStruct::Verify(Scope& scope) {
  Ref<Node> self = Self(*this);
  if (Name.empty()) return NewInternalError(ErrMissingName, self);
  if (Error err = Modifier.Verify()) return err;
  if (TypeParameters && TypeParameters->empty()) return NewInternalError(ErrTypeParametersShouldBeNilIfEmpty, self);
  if (Modifier.IsAbstract() && Modifier.IsFinal()) return NewInternalError(ErrModifierCantBeAbstractAndFinal, self);
  if (Modifier.IsInterface() && !Modifier.IsAbstract()) {
    return NewInternalError(ErrModifierCantBeInterfaceAndNotAbstract, self);
  }
  if (Error err = VerifyDeclarations(*this, self)) return err;
  if (Paddings) {
    // There is one padding per declaration, not per field: a group of two fields needs one. Absent
    // declarations count as 0, so then only an empty list fits.
    std::size_t n = Declarations ? Declarations->size() : 0;
    if (Paddings->size() != n) return NewInternalError(ErrNotTheSameSize, self);
    for (int64_t p : *Paddings) {
      if (p < 0) return NewInternalError(ErrCannotBeNegative, self);
    }
  }
  if (Error err = VerifyInherits(scope, *this, self)) return err;
  // VerifyInherits has passed by now, so a class that gets here has at most one direct super type.
  // Interfaces are left out, and loops among them are caught by the depth limit of the relations.
  if (!Modifier.IsInterface()) {
    if (Error err = VerifyNoCyclicInheritance(scope)) return err;
  }
  return VerifyImplements(scope, *this, self);
}

}  // namespace kelvatrix::model::ast
