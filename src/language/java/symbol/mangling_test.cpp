/*
 * Checks the mangled names of Java functions at three levels: complete names against fixed
 * digests, the normal forms whose texts are hashed, and base names rebuilt from names that may
 * already carry a suffix. The tests share a scope builder that registers a few classes and two
 * type parameters, and small helpers that build parameters and pointer types. Expected texts are
 * spelled out in full, so a change to how a node prints itself fails here as well as a change to
 * the normalisation.
 */
#include "language/java/symbol/mangling.h"

#include <gtest/gtest.h>

#include "model/ast/naming.h"
#include "model/ast/predefined.h"
#include "model/ast/scope.h"

namespace kelvatrix::language::java::symbol {
namespace {

namespace mast = ::kelvatrix::model::ast;
using mast::MakeNode;
using mast::Ref;

// The name matters only to MangledNameWithoutScope; the forms that resolve types hash the type
// alone.
Ref<mast::Variable> Parameter(const std::string& name, const Ref<mast::Type>& type) {
  auto v = MakeNode<mast::Variable>();
  v->Name = name;
  v->Type = type;
  return v;
}

// The target is a reference by name, so it must be registered in the scope before normalisation
// can resolve it.
Ref<mast::Type> Pointer(const std::string& name) {
  return MakeNode<mast::TypePointer>(MakeNode<mast::TypeReference>(name));
}

// A scope with the classes the parameters name and a type parameter E bound as
// declared in the standard library's cache.
mast::Scope ScopeWithClasses() {
  mast::Scope scope = mast::Scope::NewScopeWithOverloadedFunctions();
  for (const char* name : {"java/lang/Object", "java/lang/String"}) {
    auto ts = MakeNode<mast::TypeStruct>();
    ts->Name = name;
    scope.Add(name, ts);
  }
  auto collection = MakeNode<mast::TypeStruct>();
  collection->Name = "java/util/Collection";
  collection->Modifier = mast::ModifierInterface | mast::ModifierAbstract;
  scope.Add(collection->Name, collection);
  // E is bounded by a plain reference and T by a pointer to one, yet both must normalise to
  // reference(java/lang/Object) when erased.
  scope.Add("E", MakeNode<mast::TypeGenericParameter>("E", MakeNode<mast::TypeReference>("java/lang/Object")));
  scope.Add("T", MakeNode<mast::TypeGenericParameter>("T", Pointer("java/lang/Object")));
  return scope;
}

TEST(JavaMangling, NamesCarryTheDigestOfTheNormalisedParameterTypes) {
  mast::Scope scope = ScopeWithClasses();
  // Wraps the element in an array of size 0 inside the variadic node, the shape expected for a
  // parameter such as Object... args.
  auto variadic = [](const Ref<mast::Type>& element) {
    return MakeNode<mast::TypeVariadicParameter>(MakeNode<mast::TypeArray>(element, mast::TypeInteger32, 0));
  };
  struct Case {
    std::string path;
    std::vector<Ref<mast::Variable>> parameters;
    std::string want;
  };
  // The digests are literals rather than calls to ManglingHash, so a change in the hashed text
  // cannot move both sides together. The p/C//C case has no parameters and pins the digest of the
  // empty text; the set case needs E resolved through the scope to its bound.
  const std::vector<Case> cases{
      {"java/lang/Boolean//compare",
       {Parameter("x", mast::TypeBoolean), Parameter("y", mast::TypeBoolean)},
       "java/lang/Boolean//compare!f2502dd72edc59e244629e51d111a69a"},
      {"java/lang/String//String", {Parameter("s", mast::TypeString32WithUCS2)},
       "java/lang/String//String!9abf27636a492e46fe858f34bef8e9eb"},
      {"p/C//C", {}, "p/C//C!d41d8cd98f00b204e9800998ecf8427e"},
      {"java/lang/String//format",
       {Parameter("format", Pointer("java/lang/String")), Parameter("args", variadic(Pointer("java/lang/Object")))},
       "java/lang/String//format!3f414bfdd79b38fbf3b346875bb6568a"},
      {"java/util/List//set",
       {Parameter("index", mast::TypeInteger32), Parameter("element", MakeNode<mast::TypeReference>("E"))},
       "java/util/List//set!901763760231207505025efc350b5e1e"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = MangledName(scope, c.path, c.parameters);
    // The message is evaluated only on failure, so Err is not dereferenced while it is null. A
    // failure here ends the whole test, and the trace above tells which path it was.
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    EXPECT_EQ(r.mangledName, c.want);
  }
  // Without scope the variables themselves are hashed, names included.
  std::vector<Ref<mast::Variable>> ints{Parameter("a", mast::TypeInteger32)};
  // The hashed text contains the variable's name a, so renaming the parameter would change this
  // name.
  EXPECT_EQ(MangledNameWithoutScope("p/C//m", ints),
            "p/C//m!" + mast::ManglingHash("variable(a, primitive(int, 32, false))"));
  // With the scope the text is only primitive(int, 32, false), so the two functions give different
  // names for the same parameter.
  EXPECT_NE(MangledNameWithoutScope("p/C//m", ints), MangledName(scope, "p/C//m", ints).mangledName);
}

TEST(JavaMangling, NormalFormsOfParameterTypes) {
  mast::Scope scope = ScopeWithClasses();
  auto normal = [&](const Ref<mast::Type>& t, bool erase) {
    std::set<const mast::Node*> visited;
    auto [n, err] = removeTypeParameterNames(scope, t, erase, visited);
    EXPECT_EQ(err, nullptr);
    return n ? n->String() : "<none>";
  };
  // The instance is built with its raw flag false, so an empty argument list in an erased result
  // comes from the erasure.
  auto listOf = [](const Ref<mast::Type>& argument) {
    return MakeNode<mast::TypePointer>(MakeNode<mast::TypeGenericInstance>(
        MakeNode<mast::TypeReference>("java/util/Collection"), std::vector<Ref<mast::Type>>{argument}, false));
  };
  // Type arguments are dropped, so Collection of String and of Object collide.
  EXPECT_EQ(normal(listOf(Pointer("java/lang/String")), true), "pointer(genericInstance(reference(java/util/Collection), []))");
  // Overloads that differ only in type arguments thus get the same erased digest.
  EXPECT_EQ(normal(listOf(Pointer("java/lang/String")), true), normal(listOf(Pointer("java/lang/Object")), true));
  // A type parameter stands for the name of its bound, never for its own name.
  EXPECT_EQ(normal(MakeNode<mast::TypeReference>("T"), true), "reference(java/lang/Object)");
  // The array branch normalises the element, turning E into Object, and carries the index type and
  // size 0 over unchanged.
  EXPECT_EQ(normal(MakeNode<mast::TypeArray>(MakeNode<mast::TypeReference>("E"), mast::TypeInteger32, 0), true),
            "array(reference(java/lang/Object), primitive(int, 32, false), 0)");
  // Without erasure the arguments stay, normalised, and parameters lose their names.
  EXPECT_EQ(normal(listOf(MakeNode<mast::TypeGenericParameter>("T", Pointer("java/lang/Object"))), false),
            "pointer(genericInstance(reference(java/util/Collection), [genericParameter(, [pointer(reference(java/lang/Object))])]))");
  // The element of a variadic parameter is taken as declared.
  auto variadicT = MakeNode<mast::TypeVariadicParameter>(
      MakeNode<mast::TypeArray>(MakeNode<mast::TypeReference>("T"), mast::TypeInteger32, 0));
  // normalise has no branch for variadic parameters, so reference(T) stays in the text although T
  // is in the scope; a plain array would show its bound.
  EXPECT_EQ(normal(variadicT, true), "variadic(array(reference(T), primitive(int, 32, false), 0))");
  // An unknown name is an error, not a name.
  std::set<const mast::Node*> visited;
  // The error is the second part of the result.
  EXPECT_NE(removeTypeParameterNames(scope, MakeNode<mast::TypeReference>("p/Missing"), true, visited).second, nullptr);
}

// A full suffix, a lone exclamation mark and no suffix must all give the base m, so mangling a
// name again does not stack digests.
TEST(JavaMangling, BaseNamesDropTheOldSuffix) {
  mast::Scope scope = ScopeWithClasses();
  for (const std::string name : {"p/C//m!0123456789abcdef0123456789abcdef", "p/C//m!", "p/C//m"}) {
    auto f = MakeNode<mast::Function>();
    f->Name = name;
    f->Parameters = std::vector<Ref<mast::Variable>>{Parameter("a", mast::TypeInteger32)};
    // The scope is shared by all three rounds, so a level left open by one call would carry over
    // into the next; the check at the end of the round catches that.
    int64_t levels = scope.CurrentScopeLevel();
    auto r = mangledBaseName(scope, f, true);
    ASSERT_EQ(r.Err, nullptr);
    // The class path p/C// is gone from the result, and the parameter's name a is not part of the
    // hashed text.
    EXPECT_EQ(r.mangledName, "m!" + mast::ManglingHash("primitive(int, 32, false)")) << name;
    EXPECT_EQ(scope.CurrentScopeLevel(), levels);
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
