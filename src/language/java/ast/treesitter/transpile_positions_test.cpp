// The transpiler's ranges against javac's parser: where every class, method and field
// declaration of java/util starts (tests/golden/java/TreePositions.java prints javac's).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "language/java/ast/treesitter/compilation_unit.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "task/large_stack_thread.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

// Starting positions of declarations are gathered as lines of text, once from a Java program run
// on the unpacked library sources and once by converting the same files, and the two sets are
// compared. Add formats one position and AddType walks a type with its members and nested types.
// The lines are matched as strings, so their format and file names have to agree with the Java
// program's output to the character.
constexpr const char* kSourceZip = "/usr/lib/jvm/openjdk-17/lib/src.zip";

void Add(std::set<std::string>& out, const std::string& file, const char* kind, const ast::Node& n) {
  const auto& r = n.NodeRange();
  if (!r) return;
  out.insert(file + "\t" + kind + " " + std::to_string(r->BeginLine) + ":" + std::to_string(r->BeginColumn));
}

void AddType(std::set<std::string>& out, const std::string& file, const ast::Ref<ast::TypeDeclaration>& type) {
  if (!type) return;
  Add(out, file, "class", *type);
  // Points into the node that type keeps alive, so it stays usable after the cast results below
  // have gone out of scope.
  const ast::List<ast::Ref<ast::BodyDeclaration>>* members = nullptr;
  if (auto c = ast::As<ast::ClassOrInterfaceDeclaration>(type)) members = &c->Members;
  if (auto r = ast::As<ast::RecordDeclaration>(type)) members = &r->Members;
  if (auto a = ast::As<ast::AnnotationDeclaration>(type)) members = &a->Members;
  if (auto e = ast::As<ast::EnumDeclaration>(type)) {
    members = &e->Members;
    if (e->Entries) {
      // Enum constants are kept in Entries, apart from the members, and count as fields because
      // javac's tree has them as variable declarations.
      for (const auto& entry : *e->Entries) Add(out, file, "field", *entry);
    }
  }
  // Two separate cases: no branch above matched the type, or the matched type has no member list.
  if (members == nullptr || !*members) return;
  for (const auto& m : **members) {
    if (!m) continue;
    if (auto nested = ast::As<ast::TypeDeclaration>(m)) {
      // Nested types recurse under the same file name. Constructors, compact constructors and
      // annotation members all count as methods below; members of other kinds, such as initializer
      // blocks, add nothing.
      AddType(out, file, nested);
    } else if (ast::As<ast::MethodDeclaration>(m) || ast::As<ast::ConstructorDeclaration>(m) ||
               ast::As<ast::CompactConstructorDeclaration>(m) || ast::As<ast::AnnotationMemberDeclaration>(m)) {
      Add(out, file, "method", *m);
    } else if (ast::As<ast::FieldDeclaration>(m)) {
      Add(out, file, "field", *m);
    }
  }
}

TEST(JavaTranspilePositions, DeclarationStartsEqualJavacsOnJavaUtil) {
  if (access(kSourceZip, R_OK) != 0) GTEST_SKIP() << kSourceZip << " is missing: run scripts/setup";
  if (osutils::testing::RunShell("java -version").Status != 0) GTEST_SKIP() << "no java";
  osutils::testing::TemporaryDirectory dir;
  auto unzip = osutils::testing::RunShell("unzip -q -o " + std::string(kSourceZip) + " 'java.base/java/util/*' -d '" +
                                          dir.Path() + "'");
  ASSERT_EQ(unzip.Status, 0) << unzip.Output;
  const std::string root = dir / "java.base";
  auto javac =
      osutils::testing::RunShell("cd '" + root + "' && find java -name '*.java' | LC_ALL=C sort | xargs java '" +
                                 std::string(KVX_SOURCE_DIR) + "/tests/golden/java/TreePositions.java' . 2>&1");
  ASSERT_EQ(javac.Status, 0) << javac.Output.substr(0, 2000);
  std::set<std::string> want;
  std::istringstream lines(javac.Output);
  for (std::string line; std::getline(lines, line);) want.insert(line);

  std::set<std::string> got;
  // Handlers call each other once for each level of nesting, so deep expressions need much stack.
  // Only the worker writes to got, and it is read after Join, so no lock is needed.
  task::LargeStackThread worker([&] {
    (void)osutils::Walk(root, [&](const std::string& path, bool isDir, const kelvatrix::Error& e) -> kelvatrix::Error {
      // Returning null means no error, so the walk carries on past directories, unreadable entries
      // and other files.
      if (e || isDir || path.size() < 5 || path.compare(path.size() - 5, 5, ".java") != 0) return nullptr;
      const std::string rel = path.substr(root.size() + 1);
      CompilationUnitResult r = ParseFileAsCompilationUnit(path);
      if (!r.File || !r.File->Content) {
        // Fails the test but lets the walk go on, so that one run names each file that does not
        // convert.
        ADD_FAILURE() << rel << " did not convert";
        return nullptr;
      }
      if (r.File->Content->Types) {
        for (const auto& t : *r.File->Content->Types) AddType(got, rel, t);
      }
      return nullptr;
    });
  });
  worker.Join();
  // Two empty sets would compare equal, so this makes sure that the Java program really listed
  // positions.
  EXPECT_GT(want.size(), 10000u);
  std::vector<std::string> missing, extra;
  // Both inputs must be sorted, which std::set provides.
  std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(missing));
  std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(extra));
  for (size_t i = 0; i < missing.size() && i < 10; ++i) ADD_FAILURE() << "javac only: " << missing[i];
  for (size_t i = 0; i < extra.size() && i < 10; ++i) ADD_FAILURE() << "transpiler only: " << extra[i];
  // The loops above print at most ten differences for each side; this check counts them all.
  EXPECT_EQ(missing.size() + extra.size(), 0u);
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
