/*
 * Translates the bundled repository declarations, loads them a second time from the same cache,
 * and checks what a project's own repository inherits from them. The first test depends on its
 * order: a tiny standard library is translated and saved, the declarations are loaded against it,
 * and only then is a project translated with both as dependencies. One temporary cache directory
 * serves all of these steps. The second test translates nothing: it feeds lists of dependency
 * names and versions to the two predicates and compares their answers.
 */
#include "language/java/symbol/spring_data_signatures.h"

#include <gtest/gtest.h>

#include <map>

#include "language/java/symbol/stdlib_test_support.h"
#include "language/java/symbol/translation_test_support.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/ast/unseen_supertype.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::symbol {
namespace {

using testing::ContextFor;
using testing::Project;

// The few java/lang and java/util types the repository interfaces name.
void writeStandardLibrary(Project& lib) {
  // Empty bodies are enough, because the assertions compare only the types in method signatures.
  // The type parameters must be there, though: List<E> and Optional<T> appear below as generic
  // instances over Item.
  for (const auto& [path, source] : std::vector<std::pair<std::string, std::string>>{{"java/lang/Iterable.java", "package java.lang;\n\npublic interface Iterable<T> {\n}\n"},
               {"java/lang/Long.java", "package java.lang;\n\npublic final class Long {\n}\n"},
               {"java/util/List.java", "package java.util;\n\npublic interface List<E> extends Iterable<E> {\n}\n"},
               {"java/util/Optional.java", "package java.util;\n\npublic final class Optional<T> {\n}\n"}}) {
    lib.Write(path, source);
  }
  // These come from the shared stub fixtures instead of inline text. String is needed by the
  // project's own countByName(String).
  for (const char* name : {"Kelvatrix", "Object", "String"}) {
    lib.Write(std::string("java/lang/") + name + ".java",
              osutils::ReadFile(testing::StubFixtures() + "/stdlib/java/lang/" + name + ".java").Bytes);
  }
}

// Translates the files with an empty dependency list, since they are the bottom of the chain, and
// wraps the packages as a dependency. It is both saved and returned: later translations take the
// object in their dependency list, while their contexts name the same cache directory.
mast::DependencyPtr saveStandardLibrary(const Project& lib, const std::string& cache) {
  auto context = TranspilationContextForSymbols(ContextFor(lib.Path() + "/", cache));
  auto translated = symbolsWithDependencies(context, {}, false, TranspilerModeDefault);
  // The text after << is evaluated only when the check fails, so Err is not null there. The
  // front() calls on problem lists below rely on the same rule: they run only when the list has an
  // entry.
  EXPECT_EQ(translated.Err, nullptr) << translated.Err->Text();
  auto stdlib = mast::NewDependency("stdlib", "@dev", model::language::LanguageJava);
  stdlib->SetPackages(translated.Packages);
  EXPECT_EQ(stdlib->Save(cache), nullptr);
  return stdlib;
}

// A repository over the whole chain (JpaRepository down to CrudRepository) sees what
// it inherits with the types its own type arguments give, and nothing of the chain is
// unseen: the service's count() and existsById(id) are calls the mock can take.
TEST(SpringDataSignatures, ARepositoryInheritsTheChainsMethodsWithItsOwnTypes) {
  osutils::testing::TemporaryDirectory cache;
  Project lib({}, false);
  writeStandardLibrary(lib);
  auto stdlib = saveStandardLibrary(lib, cache.Path());
  LoadDependencyResult signatures = loadSpringDataSignatures(cache.Path(), {stdlib});
  ASSERT_EQ(signatures.Err, nullptr) << signatures.Err->Text();
  EXPECT_TRUE(signatures.Problems.empty()) << testing::ProblemTexts(signatures.Problems).front();
  ASSERT_NE(signatures.Dependency, nullptr);
  EXPECT_EQ(signatures.Dependency->Metadata->count("binaryPath"), 0u) << "nothing to compile tests with";

  // One own method beside the inherited ones, so that the result must hold both kinds.
  Project project({{"com/example/Item.java", "package com.example;\n\npublic class Item {\n}\n"},
                   {"com/example/ItemRepository.java", R"(package com.example;

import org.springframework.data.jpa.repository.JpaRepository;

public interface ItemRepository extends JpaRepository<Item, Long> {
    long countByName(String name);
}
)"}},
                  false);
  auto context = TranspilationContextForSymbols(ContextFor(project.Path() + "/", cache.Path()));
  auto translated = symbolsWithDependencies(context, {stdlib, signatures.Dependency}, false, TranspilerModeDefault);
  ASSERT_EQ(translated.Err, nullptr) << translated.Err->Text();
  EXPECT_TRUE(translated.Problems.empty()) << testing::ProblemTexts(translated.Problems).front();
  auto& scope = translated.Transpiler->Scope();
  auto repository = mast::As<mast::TypeStruct>(scope.Get("com/example/ItemRepository"));
  ASSERT_NE(repository, nullptr);
  EXPECT_EQ(mast::UnseenSupertype(scope, repository), "");

  auto [methods, err] = mast::MethodsWithSeenInheritedOf(scope, repository);
  ASSERT_EQ(err, nullptr) << err->Text();
  // The key keeps the declaring type, so findAll of ListCrudRepository stays apart from a findAll
  // declared by another interface. Overloads within one type share a key and the last one wins, so
  // only names with a single overload in their type can be checked this way.
  std::map<std::string, std::string> signaturesByName;
  for (const auto& f : methods) {
    if (!f) continue;
    std::string text = "(";
    // Parameter types are joined without a separator; the signatures checked below have at most
    // one parameter.
    for (const auto& p : f->Parameters.value_or(std::vector<mast::Ref<mast::Variable>>{})) text += p->Type->String();
    text += ")";
    for (const auto& r : f->Returns.value_or(std::vector<mast::Ref<mast::Variable>>{})) text += r->Type->String();
    signaturesByName[mast::SplitMangledName(f->Name).first] = text;
  }
  // Java's long prints as a 64-bit int, and boolean as a bool of width 0.
  EXPECT_EQ(signaturesByName["org/springframework/data/repository/CrudRepository//count"], "()primitive(int, 64, false)");
  EXPECT_EQ(signaturesByName["org/springframework/data/repository/CrudRepository//existsById"],
            "(pointer(reference(java/lang/Long)))primitive(bool, 0, false)");
  // ID has become Long and T has become Item, from JpaRepository<Item, Long>; the replacement must
  // also reach the argument inside Optional.
  EXPECT_EQ(signaturesByName["org/springframework/data/repository/CrudRepository//findById"],
            "(pointer(reference(java/lang/Long)))pointer(genericInstance(reference(java/util/Optional), "
            "[pointer(reference(com/example/Item))]))");
  EXPECT_EQ(signaturesByName["org/springframework/data/repository/ListCrudRepository//findAll"],
            "()pointer(genericInstance(reference(java/util/List), [pointer(reference(com/example/Item))]))");
  EXPECT_EQ(signaturesByName["com/example/ItemRepository//countByName"], "(pointer(reference(java/lang/String)))primitive(int, 64, false)");

  // A view handler's Model, whose calls the analysis records on the argument.
  auto model = mast::As<mast::TypeStruct>(scope.Get("org/springframework/ui/Model"));
  ASSERT_NE(model, nullptr);
  auto [modelMethods, modelErr] = mast::MethodsWithSeenInheritedOf(scope, model);
  ASSERT_EQ(modelErr, nullptr) << modelErr->Text();
  // Counted instead of put in a map by name, where the two overloads of addAttribute would fall
  // together.
  std::size_t adding = 0;
  for (const auto& f : modelMethods) {
    if (f && mast::FunctionName(mast::SplitMangledName(f->Name).first) == "addAttribute") ++adding;
  }
  EXPECT_EQ(adding, 2u);

  // Taken from the cache the second time, with the same packages.
  LoadDependencyResult again = loadSpringDataSignatures(cache.Path(), {stdlib});
  ASSERT_EQ(again.Err, nullptr);
  ASSERT_NE(again.Dependency, nullptr);
  EXPECT_EQ(again.Dependency->Version, springDataSignaturesVersion);
}

// Only Spring Data 3 and 4 have these signatures (Spring Data 2's
// PagingAndSortingRepository extends CrudRepository, 1's CrudRepository has
// delete(ID) beside delete(T)); a project on Spring Boot 3 or 4 without Spring Data
// takes them for its Model, one on another Spring Data never.
TEST(SpringDataSignatures, OnlyAProjectOnSpringData3Or4GetsThem) {
  // `expected` is the answer of projectUsesSpringData3Or4 and `taken` that of
  // projectTakesSpringSignatures. They differ in one row, Boot 3 without Spring Data, which wants
  // the library just for its Model.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool expected;
    bool taken;
  };
  const std::string boot = "org.springframework.boot:";
  const std::string data = "org.springframework.data:";
  // An empty version is a dependency that leaves its version to the parent or the bill. With no
  // such entry in the list nothing tells Boot 3 from Boot 2, so both answers are false. A version
  // given for Spring Data itself outweighs Boot's: 2.7.18 under Boot 3.5.7 is refused.
  const std::vector<Case> cases = {
      {"Boot 3 parent, data starter", {{boot + "spring-boot-starter-parent", "3.5.7"}, {boot + "spring-boot-starter-data-jpa", ""}}, true, true},
      {"Boot 4 bill, data starter", {{boot + "spring-boot-dependencies", "4.0.7"}, {boot + "spring-boot-starter-data-jpa", ""}}, true, true},
      {"Boot 2 parent, data starter", {{boot + "spring-boot-starter-parent", "2.7.18"}, {boot + "spring-boot-starter-data-jpa", ""}}, false, false},
      {"Boot 3 without Spring Data", {{boot + "spring-boot-starter-parent", "3.5.7"}, {boot + "spring-boot-starter-web", ""}}, false, true},
      {"no Spring Boot version", {{boot + "spring-boot-starter-data-jpa", ""}}, false, false},
      {"resolved Spring Data 3", {{boot + "spring-boot", "3.5.7"}, {data + "spring-data-commons", "3.5.5"}}, true, true},
      {"Spring Data 2 under Boot 3", {{boot + "spring-boot-starter-parent", "3.5.7"}, {data + "spring-data-jpa", "2.7.18"}}, false, false},
      {"Spring Data 4 alone", {{data + "spring-data-jpa", "4.0.6"}}, true, true},
  };
  for (const auto& c : cases) {
    std::vector<std::shared_ptr<model::ast::DependencyReference>> references;
    for (const auto& [name, version] : c.dependencies) {
      references.push_back(std::make_shared<model::ast::DependencyReference>(
          model::ast::NewDependencyReference(name, version, model::language::LanguageJava)));
    }
    EXPECT_EQ(projectUsesSpringData3Or4(references), c.expected) << c.name;
    EXPECT_EQ(projectTakesSpringSignatures(references), c.taken) << c.name;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
