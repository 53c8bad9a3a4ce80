/*
 * Tests the Java grammar from the parser up to the typed tree. Sources in memory check the tree's
 * content against the parser's own, files on disk check which inputs ParseFile refuses, and a run
 * of the generator script checks that it rejects node types that do not fit its manifest. That
 * last test needs python3 and the cached grammar package.
 */
#include "language/java/ast/treesitter/parse.h"

#include <gtest/gtest.h>
#include <tree_sitter/api.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "language/java/ast/treesitter/dump.h"
#include "language/java/ast/treesitter/sexpression_test_support.h"
#include "language/java/ast/treesitter/typed_tree_gen.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

TEST(JavaGrammar, HasTheAbiVersionTheTypedTreeIsBuiltFor) {
  EXPECT_EQ(ts_language_version(JavaLanguage()), 14u);
}

TEST(JavaGrammar, ParsesAOneLineSourceQuickly) {
  auto start = std::chrono::steady_clock::now();
  auto f = ParseSource("class A { int f() { return 1 + 2; } }");
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(30));  // a hang, not a slow machine
  ASSERT_EQ(f->Nodes.size(), 1u);
  EXPECT_TRUE(f->Errors.empty());
  auto* c = As<ClassDeclaration>(f->Nodes[0].get());
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->Name, nullptr);
  EXPECT_EQ(c->Name->Value, "A");
  // Checks that the node's range leads back to the right piece of source, not just that the stored
  // value is right.
  EXPECT_EQ(f->SourceForNode(*c->Name), "A");
}

// Prints the same source by two routes, from the typed tree and from the parser's tree. A node
// that the typed tree drops or misplaces shows up as a difference between the texts.
TEST(JavaGrammar, DumpEqualsTheParserTree) {
  for (const char* src : {
           "package a.b; import static java.util.Map.*; class A<T extends B> extends C implements D {}",
           "class A { void f() { for (int i = 0; i < 10; i++) { if (i > 2) break; else continue; } } }",
           "record R(int x) { R { assert x > 0 : \"x\"; } }",
           "enum E { A(1), B { void f() {} }; E(int x) {} }",
           "@interface N { int v() default 1; }",
           "class A { Object f(Object o) { return switch (o) { case String s -> s; default -> { yield \"\\n\"; } }; } }",
           "module m { requires transitive a; exports b to c; provides d with e, f; }",
           "class A { int[] a = new int[]{1, 2}; Runnable r = () -> {}; var x = A::f; }",
       }) {
    auto f = ParseSource(src);
    EXPECT_TRUE(f->Errors.empty()) << src;
    EXPECT_EQ(SExpression(*f), ParserSExpression(src)) << src;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "model/errors/internal_error.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

// Refused input must give a null file and an InternalError that names the path. The cases are a
// missing file, a FIFO, a directory and a file that is too large.
TEST(JavaGrammarParseFile, ReadsRegularFilesAndRefusesOthersWithThePath) {
  osutils::testing::TemporaryDirectory dir;
  std::string good = dir / "A.java";
  ASSERT_EQ(osutils::WriteFileAtomically(good, "class A {}", 0644), nullptr);
  ParseFileResult r = ParseFile(good);
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.File->Path, good);
  EXPECT_EQ(r.File->Nodes.size(), 1u);

  std::string fifo = dir / "F.java";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // Sparse: 4 GiB without the disk space.
  std::string huge = dir / "Huge.java";
  ASSERT_EQ(osutils::WriteFileAtomically(huge, "", 0644), nullptr);
  // The 64-bit operand is needed: shifting a 32-bit int by 32 is undefined. The size, 4294967296
  // bytes, is one more than 32 bits can hold.
  ASSERT_EQ(truncate(huge.c_str(), std::int64_t{1} << 32), 0);
  for (const std::string& bad : {dir / "Missing.java", fifo, dir.Path(), huge}) {
    ParseFileResult b = ParseFile(bad);  // a FIFO must not block
    EXPECT_EQ(b.File, nullptr) << bad;
    ASSERT_NE(b.Err, nullptr) << bad;
    auto* internal = dynamic_cast<const InternalError*>(b.Err.get());
    ASSERT_NE(internal, nullptr) << bad;
    EXPECT_NE(b.Err->Text().find(bad), std::string::npos) << b.Err->Text();
  }
}

// Removes one field from a copy of the grammar's node types while the manifest still lists it. The
// generator must then stop and name the field rather than write code without it.
TEST(JavaGrammarGenerator, FailsOnNodeTypesThatDepartFromTheManifest) {
  osutils::testing::TemporaryDirectory dir;
  std::string src = KVX_SOURCE_DIR;
  std::string grammar = src + "/src/language/java/ast/treesitter/grammar";
  // The node types without any field "condition".
  auto edit = osutils::testing::RunShell(
      "python3 -c 'import json,sys\n"
      "t=json.load(open(sys.argv[1]))\n"
      "[e.get(\"fields\",{}).pop(\"condition\",None) for e in t]\n"
      "json.dump(t,open(sys.argv[2],\"w\"))' " +
      src + "/.cache/npm/tree-sitter-java-0.20.2/src/node-types.json " + dir.Path() + "/nt.json");
  ASSERT_EQ(edit.Status, 0);
  // The error stream is merged into the output, so the message is found whichever stream the
  // script writes it to.
  auto gen = osutils::testing::RunShell(
      "python3 " + src + "/src/language/treesitter/gen/gen_typed_tree.py " + dir.Path() + "/nt.json " +
      grammar + "/overlay.json " + grammar + "/manifest.json ns inc " + dir.Path() + "/out 2>&1");
  EXPECT_NE(gen.Status, 0);
  EXPECT_NE(gen.Output.find("field name: the manifest has 'condition', the grammar does not"),
            std::string::npos)
      << gen.Output;
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
