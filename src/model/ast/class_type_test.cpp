// Class types: verification of members and inheritance, the relations by name,
// declarations, cloning and comparison.

#include <gtest/gtest.h>

#include "model/ast/class_test_support.h"
#include "model/ast/class_type.h"
#include "model/ast/scope.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

// The assignment replaces all modifiers, so the variable is static and nothing else.
Ref<Variable> StaticVar(const std::string& name) {
  auto v = Var(name, Int());
  v->Modifier = ModifierStatic;
  return v;
}

// The types are counted before the names are moved away; the other way round the count would be
// taken from a moved vector. All fields of the group share one type node.
Ref<StatementDeclaration> Group(std::vector<std::string> names) {
  auto d = MakeNode<StatementDeclaration>();
  std::vector<Ref<Type>> types(names.size(), Int());
  d->Name = std::move(names);
  d->Type = std::move(types);
  return d;
}

// Both modifiers are needed, because Verify refuses an interface that is not abstract.
Ref<TypeStruct> Interface(const std::string& name, std::vector<Ref<Type>> inherits = {}) {
  auto s = ClassOf(name, std::move(inherits));
  s->Modifier = ModifierInterface | ModifierAbstract;
  return s;
}

// Runs through Verify instead of the name check itself, which is local to its source file. The
// names with a "p/A//" prefix show that only the part behind it is judged.
TEST(ClassTypeTest, MemberNames) {
  struct Case {
    std::string name;
    Error want;  // null: passes
    bool bare = false;
  };
  const std::vector<Case> cases = {
      {"@@x", nullptr},
      {"@x", nullptr},
      {"p/A//@m", nullptr},
      {"@", ErrInvalidMemberNameLeadingAt},
      {"@@", ErrInvalidMemberNameLeadingAt},
      {"@@@x", ErrInvalidMemberNameLeadingAt},
      {"p/A//@", ErrInvalidMemberNameLeadingAt},
      {"x@y", ErrInvalidNameAtCharacterNotAtBeginning, true},
      {"@x@", ErrInvalidNameAtCharacterNotAtBeginning, true},
  };
  Scope scope = Scope::NewScope();
  for (const auto& c : cases) {
    // Each name is tried as a field and as a function, since the two take different branches of
    // the verification but must follow the same rules.
    for (bool asFunction : {false, true}) {
      Ref<Declaration> d = asFunction ? Ref<Declaration>(Fn(c.name)) : Ref<Declaration>(Var(c.name, Int()));
      auto cls = ClassOf("p/A", {}, {d});
      Error err = cls->Verify(scope);
      if (!c.want) {
        // The text is only evaluated when the expectation fails, which is when err is not null.
        EXPECT_FALSE(err) << c.name << ": " << err->Text();
        continue;
      }
      ASSERT_TRUE(err) << c.name;
      if (c.bare) {
        // Compared directly, without Named, so that the test fails if the error is ever given data
        // like its neighbours.
        EXPECT_EQ(err, c.want) << c.name << " must not be wrapped";
      } else {
        EXPECT_EQ(Named(err), c.want) << c.name;
      }
    }
  }
  // Names are unique across kinds of members, a group's names included.
  auto twice = ClassOf("p/A", {}, {Var("a", Int()), Fn("a")});
  EXPECT_EQ(Named(twice->Verify(scope)), ErrNameAlreadyDefined);
  auto grouped = ClassOf("p/A", {}, {Group({"a", "b"}), Var("b", Int())});
  Error err = grouped->Verify(scope);
  EXPECT_EQ(Named(err), ErrNameAlreadyDefined);
  // The error carries the class as its data, not the group or the variable that repeats the name.
  EXPECT_EQ(DataNode(err), grouped.raw());
}

// Each row breaks one rule, or none if no error is wanted. The scope holds one final class, one
// plain class and three interfaces for the rows that name a super type; the other names are left
// unknown on purpose.
TEST(ClassTypeTest, VerificationRules) {
  Scope scope = Scope::NewScope();
  auto finalClass = Class("p/F");
  finalClass->Modifier = ModifierFinal;
  scope.Add("p/F", finalClass);
  scope.Add("p/I", Interface("p/I"));
  scope.Add("p/J", Interface("p/J"));
  scope.Add("p/K", Interface("p/K"));
  scope.Add("p/C", Class("p/C"));

  // The Ref is passed by value but leads to the same node, so the class given is changed and
  // returned, with its former modifiers replaced.
  auto withModifier = [](Ref<TypeStruct> s, Modifier m) {
    s->Modifier = m;
    return s;
  };
  auto abstractMethod = Fn("p/A//m");
  // Fn always gives a body, so it is taken away here. The abstract modifier follows in the table
  // row, and without it this method would be refused in an abstract class.
  abstractMethod->Body = nullptr;
  auto positioned = ClassOf("p/A", {}, {Fn("p/A//m")});
  positioned->CompactFileRange.Start = location::CompactFileLocation((uint64_t{1} << 48 | 3 << 24 | 4) + 1);
  (*positioned->Declarations)[0]->CompactFileRange.Start = location::CompactFileLocation(1);
  auto unpositionedMember = ClassOf("p/A", {}, {Fn("p/A//m")});
  unpositionedMember->CompactFileRange = positioned->CompactFileRange;

  struct Case {
    std::string label;
    Ref<TypeStruct> cls;
    Error want;
  };
  // Sets the list even if it is empty, so implementing({}) gives a present, empty list and not an
  // absent one.
  auto implementing = [](std::vector<Ref<Type>> is) {
    auto s = Class("p/A");
    s->Implements = std::move(is);
    return s;
  };
  const std::vector<Case> cases = {
      {"empty declarations", ClassOf("p/A", {}, {}), nullptr},
      {"missing name", ClassOf("", {}), ErrMissingName},
      {"empty type parameters",
       [] {
         auto s = Class("p/A");
         // Creates a present list without elements, the state that Verify refuses; a list never
         // set would pass.
         s->TypeParameters.emplace();
         return s;
       }(),
       ErrTypeParametersShouldBeNilIfEmpty},
      {"abstract and final", withModifier(Class("p/A"), ModifierAbstract | ModifierFinal),
       ErrModifierCantBeAbstractAndFinal},
      {"interface not abstract", withModifier(Class("p/A"), ModifierInterface),
       ErrModifierCantBeInterfaceAndNotAbstract},
      {"absent declaration", ClassOf("p/A", {}, {nullptr}), ErrUnknownNodeType},
      {"interface field", withModifier(ClassOf("p/A", {}, {Var("x", Int())}), ModifierInterface | ModifierAbstract),
       ErrUnsupportedInterfaceField},
      {"interface field group", withModifier(ClassOf("p/A", {}, {Group({"x"})}), ModifierInterface | ModifierAbstract),
       ErrUnsupportedInterfaceField},
      {"interface static field",
       withModifier(ClassOf("p/A", {}, {StaticVar("p/A//x")}), ModifierInterface | ModifierAbstract), nullptr},
      {"abstract class, method without body", withModifier(ClassOf("p/A", {}, {FnType("p/A//m", {})}), ModifierAbstract),
       ErrMissingBodyOrAbstractModifier},
      {"abstract method", withModifier(ClassOf("p/A", {}, {[&] {
                                              // The modifier is set while the table is being
                                              // built, on the node that the class in this row then
                                              // holds.
                                              abstractMethod->Modifier = ModifierAbstract;
                                              return abstractMethod;
                                            }()}),
                                       ModifierAbstract),
       nullptr},
      {"member at line 0, column 0", positioned, ErrInvalidLocation},
      {"member without position", unpositionedMember, nullptr},
      {"paddings of another size",
       [] {
         auto s = ClassOf("p/A", {}, {Var("x", Int())});
         // Two paddings stand against one declaration.
         s->Paddings = std::vector<int64_t>{1, 2};
         return s;
       }(),
       ErrNotTheSameSize},
      {"negative padding",
       [] {
         auto s = ClassOf("p/A", {}, {Var("x", Int())});
         // One padding for one declaration passes the size test, so the row gets as far as the
         // test of the sign.
         s->Paddings = std::vector<int64_t>{-1};
         return s;
       }(),
       ErrCannotBeNegative},
      {"empty inherits",
       [] {
         auto s = Class("p/A");
         // ClassOf leaves Inherits absent when it is given no types, so the empty list has to be
         // made by hand.
         s->Inherits.emplace();
         return s;
       }(),
       ErrInheritsShouldBeNilIfEmpty},
      // Refused before either unknown name is resolved.
      {"two super classes", ClassOf("p/A", {TRef("p/X"), TRef("p/Y")}), ErrUnsupportedMultipleInheritance},
      {"interface with three super interfaces", Interface("p/A", {TRef("p/I"), TRef("p/J"), TRef("p/K")}), nullptr},
      {"final super class", ClassOf("p/A", {TRef("p/F")}), ErrCannotInheritFinalClass},
      {"primitive super class", ClassOf("p/A", {Int()}), ErrUnsupportedInheritanceType},
      {"unsupported super class", ClassOf("p/A", {MakeNode<TypeUnsupported>()}), nullptr},
      {"empty implements", implementing({}), ErrImplementsShouldBeNilIfEmpty},
      {"interface implementing",
       [] {
         auto s = Interface("p/A");
         // p/I is a valid interface, so the row fails only because an interface has an Implements
         // list at all.
         s->Implements = std::vector<Ref<Type>>{TRef("p/I")};
         return s;
       }(),
       ErrUnsupportedInheritanceType},
      {"implements a class", implementing({TRef("p/C")}), ErrUnsupportedImplementsType},
      {"implements interfaces", implementing({TRef("p/I"), TRef("p/J")}), nullptr},
  };
  for (const auto& c : cases) {
    Error err = c.cls->Verify(scope);
    if (!c.want) {
      EXPECT_FALSE(err) << c.label << ": " << err->Text();
    } else {
      // The error may be null here when a wanted failure does not come, so its text is read only
      // if there is one.
      EXPECT_EQ(Named(err), c.want) << c.label << ": " << (err ? err->Text() : "no error");
    }
  }
}

// Covers a class that names itself, two classes in a ring and two interfaces in a ring. The types
// refer to each other by name, so each must be in the scope before the first query.
TEST(ClassTypeTest, CyclicInheritance) {
  Scope scope = Scope::NewScope();
  auto self = ClassOf("p/S", {TRef("p/S")});
  scope.Add("p/S", self);
  auto a = ClassOf("p/A", {TRef("p/B")});
  auto b = ClassOf("p/B", {TRef("p/A")});
  scope.Add("p/A", a);
  scope.Add("p/B", b);
  EXPECT_EQ(Named(self->Verify(scope)), ErrInheritsIsCyclic);
  // p/A leads to p/B and back: the second p/A is found in the set of names, long before a depth
  // limit matters.
  Error err = a->Verify(scope);
  EXPECT_EQ(Named(err), ErrInheritsIsCyclic);

  // Interfaces are not tested for cycles; the member queries still end.
  auto i = Interface("p/I", {TRef("p/J")});
  auto j = Interface("p/J", {TRef("p/I")});
  scope.Add("p/I", i);
  scope.Add("p/J", j);
  EXPECT_FALSE(i->Verify(scope));
  EXPECT_EQ(Named(i->MethodsWithInherited(scope).second), ErrInheritsIsCyclic);
  EXPECT_EQ(Named(a->FieldsIncludingInheritedFields(scope).second), ErrInheritsIsCyclic);
  // p/Z is not in the ring, so no name matches and the search runs until the depth limit reports
  // the cycle. Asking for p/B instead would be true at the first step.
  EXPECT_EQ(Named(a->InheritsFrom(scope, Class("p/Z")).second), ErrInheritsIsCyclic);
}

TEST(ClassTypeTest, CompareAndClone) {
  auto a = ClassOf("p/A", {}, {Var("x", Int()), Var("y", Int())});
  auto b = ClassOf("p/A", {}, {Var("x", Int()), Var("y", Int())});
  a->Paddings = std::vector<int64_t>{1};
  b->Paddings = std::vector<int64_t>{1, 2};
  // The classes differ only in their paddings, where the first has a single entry and the second
  // goes on after the same one.
  EXPECT_EQ(a->Compare(b.raw()), -1);
  EXPECT_EQ(b->Compare(a.raw()), 1);
  auto c = ClassOf("p/A", {}, {Var("x", Int()), Var("z", Int())});
  c->Paddings = std::vector<int64_t>{1};
  EXPECT_EQ(a->Compare(c.raw()), -1) << "the second declarations decide before the paddings";

  // Annotation and position are set only to show that the clone drops them. The clone still
  // compares equal, so neither takes part in the comparison.
  a->Annotations = std::vector<Ref<Annotation>>{MakeNode<AnnotationRequestHandler>()};
  a->CompactFileRange.Start = location::CompactFileLocation(7);
  auto clone = a->Clone();
  EXPECT_NE(clone.raw(), a.raw());
  EXPECT_FALSE(clone->Annotations);
  EXPECT_FALSE(clone->CompactFileRange.IsValid());
  EXPECT_EQ(clone->Compare(a.raw()), 0);
  // The members are the same nodes, not copies; only the list around them belongs to the clone.
  EXPECT_EQ((*clone->Declarations)[0], (*a->Declarations)[0]);
  EXPECT_FALSE(clone->Inherits);

  // The clone has caches of its own.
  Scope scope = Scope::NewScope();
  // Querying the source first fills its cache. The clone then loses a member and must answer 1
  // while the source still answers 2, which would fail if they shared a list or a cache.
  EXPECT_EQ(a->Fields(scope)->size(), 2u);
  clone->Declarations->pop_back();
  EXPECT_EQ(clone->Fields(scope)->size(), 1u);
  EXPECT_EQ(a->Fields(scope)->size(), 2u);
}

TEST(ClassTypeTest, DeclarationsAndNames) {
  // The part from '!' on belongs to the function's name: the full form is found below, "f" alone
  // is not.
  auto cls = ClassOf("p/A", {}, {Fn("p/A//f!0123456789abcdef0123456789abcdef"), Var("x", Int()), Group({"g", "h"})});
  auto inner = Class("p/A//Inner");
  ASSERT_FALSE(cls->AddDeclaration(inner));
  // The refused variable must not be left in the list: three members at the start and Inner make
  // four, and the count stays there.
  EXPECT_EQ(Named(cls->AddDeclaration(Var("x", Int()))), ErrNameAlreadyDefined);
  EXPECT_EQ(cls->Declarations->size(), 4u);
  for (const char* n : {"f!0123456789abcdef0123456789abcdef", "x", "h", "Inner"}) EXPECT_TRUE(cls->DeclaresNameDirectly(n)) << n;
  for (const char* n : {"f", "p/A//x", "y"}) EXPECT_FALSE(cls->DeclaresNameDirectly(n)) << n;

  cls->TypeParameters = std::vector<Ref<TypeGenericParameter>>{Param("T"), Param("U")};
  EXPECT_EQ(TypeParameterNames(*cls), (std::set<std::string>{"T", "U"}));
}

TEST(ClassTypeTest, DeclarationsLookupWithInherits) {
  Scope scope = Scope::NewScope();
  // The two variables named x are equal in content but separate nodes, so comparing the Refs shows
  // which of them the map holds.
  auto ownX = Var("x", Int());
  auto baseX = Var("x", Int());
  auto baseY = Var("y", Int());
  scope.Add("p/B", ClassOf("p/B", {}, {baseX, baseY}));
  auto a = ClassOf("p/A", {TRef("p/B")}, {ownX});
  auto [m, err] = a->DeclarationsLookupWithInherits(scope);
  ASSERT_FALSE(err) << err->Text();
  EXPECT_EQ(m.at("x"), ownX) << "own members hide inherited ones";
  EXPECT_EQ(m.at("y"), baseY);

  scope.Add("p/G", ClassOf("p/G", {}, {}));
  // The instance resolves to a class that exists, yet the lookup refuses it, with the inheriting
  // class as data and an empty map.
  auto viaInstance = ClassOf("p/H", {Instance(TRef("p/G"), {Int()})});
  auto [m2, err2] = viaInstance->DeclarationsLookupWithInherits(scope);
  EXPECT_EQ(Named(err2), ErrUnsupportedInheritanceType);
  EXPECT_EQ(DataNode(err2), viaInstance.raw());
  EXPECT_TRUE(m2.empty());
}

// The chain is p/A, p/B, p/C by inheritance, then p/C implements p/J, which inherits from p/I. The
// two questions are kept apart: p/A implements p/I but does not inherit from it, and p/J inherits
// from p/I but, as an interface, implements nothing.
TEST(ClassTypeTest, InheritanceRelations) {
  Scope scope = Scope::NewScope();
  auto i = Interface("p/I");
  auto j = Interface("p/J", {TRef("p/I")});
  auto c = Class("p/C");
  c->Implements = std::vector<Ref<Type>>{TRef("p/J")};
  auto b = ClassOf("p/B", {TRef("p/C")});
  auto a = ClassOf("p/A", {TRef("p/B")});
  // p/A is left out because no type refers to it by name; the queries start from the node itself.
  for (const auto& s : {i, j, c, b}) scope.Add(s->Name, s);

  struct Case {
    Ref<TypeStruct> cls, super;
    bool inherits, implements;
  };
  const std::vector<Case> cases = {
      {a, b, true, false},  {a, c, true, false},  {a, i, false, true}, {a, j, false, true},
      {c, i, false, true},  {b, a, false, false}, {j, i, true, false}, {i, j, false, false},
      // Classes match by name alone.
      {a, Class("p/C"), true, false},
  };
  for (const auto& k : cases) {
    auto [in, ierr] = k.cls->InheritsFrom(scope, k.super);
    ASSERT_FALSE(ierr);
    EXPECT_EQ(in, k.inherits) << k.cls->Name << " inherits from " << k.super->Name;
    auto [im, merr] = k.cls->ImplementsExplicitly(scope, k.super);
    ASSERT_FALSE(merr);
    EXPECT_EQ(im, k.implements) << k.cls->Name << " implements " << k.super->Name;
  }
  auto broken = ClassOf("p/X", {TRef("p/Missing")});
  // A super type that cannot be resolved must come back as an error, not as a plain false.
  EXPECT_TRUE(ContainsError(broken->InheritsFrom(scope, i).second, ErrUnresolvedType));
}

// Expects the class itself first, then the nested ones from the outside in. The scope is empty, as
// the nested classes are found as declarations and not by name.
TEST(ClassTypeTest, DependentStructTypes) {
  auto inner = Class("p/A//I");
  auto innermost = Class("p/A//I//J");
  inner->Declarations = std::vector<Ref<Declaration>>{innermost};
  auto a = ClassOf("p/A", {}, {Var("x", Int()), inner});
  Scope scope = Scope::NewScope();
  auto [all, err] = a->DependentStructTypes(scope);
  ASSERT_FALSE(err);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], a);
  EXPECT_EQ(all[1], inner);
  EXPECT_EQ(all[2], innermost);
}

// A class with type parameters opens a level of its own, from 1 to 2, and ScopeExit closes it
// again. A class without them leaves the level at 1.
TEST(ClassTypeTest, ScopeOfTypeParameters) {
  Scope scope = Scope::NewScope();
  auto t1 = Param("T");
  // The second T differs from the first by its bound and is a node of its own, so the lookup can
  // tell which of the two was kept.
  auto t2 = Param("T", Int());
  auto cls = Class("p/A");
  cls->TypeParameters = std::vector<Ref<TypeGenericParameter>>{t1, t2, Param("U")};
  ASSERT_FALSE(cls->ScopeVisit(scope));
  EXPECT_EQ(scope.CurrentScopeLevel(), 2);
  EXPECT_EQ(scope.Get("T"), t2) << "the later parameter of a name stays";
  cls->ScopeExit(scope);
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
  ASSERT_FALSE(Class("p/B")->ScopeVisit(scope));
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
}

}  // namespace
}  // namespace kelvatrix::model::ast
