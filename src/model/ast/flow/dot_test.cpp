/*
 * Compares the DOT text of small graphs with exact expected strings, then checks the files written
 * when the dump variable is set. Building a graph triggers the dump itself, so the dump tests only
 * construct graphs and look at the file system. The fixture points the variable at a fresh
 * directory for each test and clears it afterwards. One test runs the Graphviz `dot` program,
 * which must be on the PATH.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/ast/flow/control_flow_graph.h"
#include "model/ast/flow/flow_test_support.h"
#include "osutils/files.h"

namespace kelvatrix::model::ast::flow {
namespace {

using namespace testing;

// The same block is both the analysed tree and the function's body, so the root function's body
// has a control node from which Dot can start.
ControlFlowGraphResult Dynamic(Scope& scope, const std::string& name, const Ref<StatementBlock>& body) {
  return ConstructControlFlowGraph(scope, body, Fn(name, body), DynamicAnalysisMode);
}

TEST(Dot, SingleNodeGraph) {
  auto scope = Scope::NewScope();
  auto r = Dynamic(scope, "f", Blk());
  ASSERT_EQ(r.err, nullptr);
  // The blank line after the label is the empty edge list of a graph with a single node.
  EXPECT_EQ(r.graph->Dot(),
            "strict digraph CFG{\n"
            "root [label = \"root (DistinctPaths: 1)\\n*ast.StatementBlock\\n\"];\n"
            "\n"
            "}\n");
}

TEST(Dot, SmallFunction) {
  // { a + b; return x }: the addition splits the path, and the two halves meet again.
  auto scope = Scope::NewScope();
  auto r = Dynamic(scope, "f", Blk({Bin("+", Id("a"), Id("b")), Ret({Id("x")})}));
  ASSERT_EQ(r.err, nullptr);
  // Nodes 0 and 1 are the halves of the split and carry no syntax nodes, so their labels end after
  // the count. Node 2 is reached once through each, hence 1 + 1 = 2 paths. Each edge is listed
  // under both of its ends, such as "0 -> 2;" under 0 and under 2.
  EXPECT_EQ(r.graph->Dot(),
            "strict digraph CFG{\n"
            "0 [label = \"0 (DistinctPaths: 1)\"];\n"
            "0 -> 2;\n"
            "root -> 0;\n"
            "1 [label = \"1 (DistinctPaths: 1)\"];\n"
            "1 -> 2;\n"
            "root -> 1;\n"
            "2 [label = \"2 (DistinctPaths: 2)\\n*ast.StatementReturn\\n*ast.Identifier\\n\"];\n"
            "0 -> 2;\n"
            "1 -> 2;\n"
            "root [label = \"root (DistinctPaths: 1)\\n*ast.StatementBlock\\n*ast.Identifier\\n"
            "*ast.ExpressionBinary\\n*ast.Identifier\\n\"];\n"
            "root -> 0;\n"
            "root -> 1;\n"
            "}\n");
}

TEST(Dot, TextIsTheSameOnEveryRun) {
  auto build = [] {
    auto scope = Scope::NewScope();
    auto body = Blk({If(Bin("+", Id("a"), Id("b")), Blk({Ret()}), Blk({Id("y")})),
                     Switch(Id("x"), {Case({Lit("1"), Lit("2")}, Blk({Ret()})), Case({Lit("3")}, Blk())}),
                     Ret({Bin("*", Id("a"), Id("b"))})});
    return Dynamic(scope, "f", body).graph->Dot();
  };
  std::string first = build();
  // Each build allocates new nodes, whose addresses may differ, so an order that depended on
  // pointers could show up as a changed text.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(build(), first);
}

class DotDump : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs apart, and leftovers of an earlier run are
    // removed before the test starts.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("kvx-cfg-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    (void)osutils::RemoveAll(dir_.string());
    // Neither of these two directories exists yet, so the dump has to create both.
    target_ = dir_ / "nested" / "dumps";
    ::setenv("KELVATRIX_LOG_CFG", target_.c_str(), 1);
  }
  // The variable belongs to the whole process; left set, it would make later tests write dumps
  // too.
  void TearDown() override {
    ::unsetenv("KELVATRIX_LOG_CFG");
    (void)osutils::RemoveAll(dir_.string());
  }
  std::filesystem::path dir_, target_;
};

TEST_F(DotDump, WritesOneFilePerRootFunctionThatGraphvizAccepts) {
  auto scope = Scope::NewScope();
  auto g = Fn("g", Blk({If(Id("c"), Blk({Ret()})), Id("end")}));
  // Registered under the name that the second row's body calls.
  scope.Add("g", g);
  struct Row {
    std::string name;
    Ref<StatementBlock> body;
    std::string file;
  } rows[] = {
      {"pkg/T//f", Blk(), "pkg_T__f_dynamicAnalysisMode.dot"},
      {"pkg/branches",
       Blk({If(Bin("+", Id("a"), Id("b")), Blk({Ret()}), Blk({Id("y")})),
            Switch(Id("x"), {Case({Lit("1"), Lit("2")}, Blk({Ret()})), Case({}, Blk())}), CallOf(Id("g"), {Id("v")}),
            Ret({Bin("-", Id("a"), Id("b"))})}),
       "pkg_branches_dynamicAnalysisMode.dot"},
      {"plain", Blk({Id("a")}), "plain_dynamicAnalysisMode.dot"},
  };
  for (const auto& c : rows) {
    auto r = Dynamic(scope, c.name, c.body);
    // Construction includes the dump, so a null error here also means that the file was written.
    ASSERT_EQ(r.err, nullptr) << c.name;
    auto path = target_ / c.file;
    auto read = osutils::ReadFile(path.string());
    ASSERT_EQ(read.Err, nullptr) << c.name;
    EXPECT_EQ(read.Bytes, r.graph->Dot());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string cmd = "dot -Tsvg '" + path.string() + "' -o /dev/null";
    // An exit status of 0 means that Graphviz parsed the file; on failure the DOT text is printed.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << read.Bytes;
  }
  struct stat st {};
  ASSERT_EQ(::stat(target_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The intermediate directory must get the restricted mode too, not just the last one.
  ASSERT_EQ(::stat(target_.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(DotDump, GraphsWithoutARootFunctionAreNotWritten) {
  auto scope = Scope::NewScope();
  auto r = ConstructControlFlowGraph(scope, Blk({Id("a")}), nullptr, StaticAnalysisMode);
  ASSERT_EQ(r.err, nullptr);
  // The missing root function is noticed before any directory is made, so not even the target
  // directory appears.
  EXPECT_FALSE(std::filesystem::exists(target_));
  EXPECT_NE(r.graph->Dot().find("root [label"), std::string::npos);  // still printable
}

TEST_F(DotDump, FailureComesWithTheGraph) {
  // The dump directory cannot be made below a file.
  std::filesystem::create_directories(dir_);
  ASSERT_EQ(osutils::WriteFileAtomically((dir_ / "file").string(), "x", 0600), nullptr);
  ::setenv("KELVATRIX_LOG_CFG", (dir_ / "file" / "sub").c_str(), 1);
  auto scope = Scope::NewScope();
  auto r = Dynamic(scope, "f", Blk());
  // Asking for the status of a path below a regular file fails with ENOTDIR, not ENOENT, so the
  // directory step is skipped and the write reports the error. The finished graph is still
  // returned beside it.
  EXPECT_NE(r.err, nullptr);
  EXPECT_NE(r.graph, nullptr);
}

}  // namespace
}  // namespace kelvatrix::model::ast::flow
