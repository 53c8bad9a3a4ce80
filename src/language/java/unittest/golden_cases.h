/*
 * Supplies the cases and texts that the golden comparison and the JUnit runs share. CalcTests and
 * InventoryTests turn a Fixture's symbols into analysed tests, and GoldenFiles passes both lists
 * through the writer for each framework, giving four sources with their positions and errors. A
 * caller checks Err first and then compares Source with ExpectGoldenFile or compiles it. The JUnit
 * runs expect fixed test counts that follow from these lists, so a case added here changes the
 * goldens and those counts together.
 */
#pragma once
// The golden test files: the tests of the fixture classes written for JUnit 5 and
// JUnit 4, one file per class and framework.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "language/java/unittest/unittest_test_support.h"
#include "model/ast/json.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::unittest::testing {

inline std::string GoldenPath(const std::string& name) {
  return std::string(KVX_SOURCE_DIR) + "/src/language/java/unittest/testdata/goldens/com/example/" + name + ".java";
}
/// Compares a written file with its golden; with KELVATRIX_UPDATE_GOLDEN set the golden
/// is written instead (review the change).
inline void ExpectGoldenFile(const std::string& file, const std::string& text) {
  // Only the presence of the variable is tested, so even an empty value switches to writing.
  // Nothing is compared in this mode.
  if (std::getenv("KELVATRIX_UPDATE_GOLDEN")) {
    std::ofstream(file, std::ios::binary) << text;
    return;
  }
  std::ifstream in(file, std::ios::binary);
  // ASSERT_TRUE returns from this helper only, which must therefore stay void; the caller goes on
  // with its next golden.
  ASSERT_TRUE(in.good()) << file;
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(text, want.str()) << file;
}

inline std::string FixturesPath() { return std::string(KVX_SOURCE_DIR) + "/src/language/java/unittest/testdata/fixtures"; }

/// The message of a problem that stands for a thrown exception of the class.
inline std::string ThrownProblem(const std::string& cls) { return m::MarshalNodeJSON(Object(cls).raw()).bytes; }

// Fifteen cases; with the four of InventoryTests they make the 19 tests per framework that the
// JUnit runs count. The length case passes null and is the one whose written test fails when it is
// run.
inline std::vector<std::shared_ptr<model::AnalyzeTest>> CalcTests(const Fixture& f) {
  using R = std::vector<m::Ref<m::Expression>>;
  auto calc = [] { return Object(Fixture::kCalc); };
  return {
      TestOf(f.Symbol("add"), 1, {.Arguments = {Int("1"), Int("2")}, .Returns = R{Int("3")}, .Receiver = calc()}),
      // The same test number again: the name is taken.
      TestOf(f.Symbol("add"), 3, {.Arguments = {Int("2"), Int("2")}, .Returns = R{Int("4")}, .Receiver = calc()}),
      TestOf(f.Symbol("add"), 3, {.Arguments = {Int("5"), Int("2")}, .Returns = R{Int("7")}, .Receiver = calc()}),
      // Java wraps where the analysis saw an overflow: no exception is expected.
      TestOf(f.Symbol("add"), 4,
             {.Arguments = {Int("2147483647"), Int("1")}, .Receiver = calc(), .Problem = "overflow of addition"}),
      TestOf(f.Symbol("twice"), 1, {.Arguments = {Int("4")}, .Returns = R{Int("8")}}),
      TestOf(f.Symbol("half"), 1, {.Arguments = {Float("3")}, .Returns = R{Float("1.5")}, .Receiver = calc()}),
      TestOf(f.Symbol("third"), 1, {.Arguments = {Double("3")}, .Returns = R{Double("1")}, .Receiver = calc()}),
      TestOf(f.Symbol("isPositive"), 1, {.Arguments = {Int("5")}, .Returns = R{Bool(true)}, .Receiver = calc()}),
      TestOf(f.Symbol("isPositive"), 2, {.Arguments = {Int("-5")}, .Returns = R{Bool(false)}, .Receiver = calc()}),
      TestOf(f.Symbol("check"), 1,
             {.Arguments = {Int("-1")}, .Receiver = calc(), .Problem = ThrownProblem("java/lang/IllegalArgumentException")}),
      TestOf(f.Symbol("length"), 1, {.Arguments = {m::DefaultNil()}, .Receiver = calc(), .Problem = "nil dereference"}),
      TestOf(f.Symbol("scale"), 1, {.Arguments = {Int("3"), Int("4")}, .Returns = R{Int("12")}, .Receiver = calc()}),
      TestOf(f.Symbol("origin"), 1,
             {.Returns = R{Object(Fixture::kPoint, {Field("x", Int("0")), Field("y", Int("0"))})}, .Receiver = calc()}),
      TestOf(f.Symbol("bump"), 1,
             {.Receiver = calc(), .GlobalsAfter = {{std::string(Fixture::kCalc) + "//counter", Int("1")}}}),
      TestOf(f.Symbol("toString"), 0, {.Returns = R{Str("Calc")}, .Receiver = calc()}),
  };
}

// The mocks differ in where null appears. total gets 10, 20 and 30 from three calls, which sum to
// 60; nameLength gets "ab" and null and expects 2, the length of "ab" alone; lookup passes null
// once as an argument; save calls put without results, once with null and twice with "v".
inline std::vector<std::shared_ptr<model::AnalyzeTest>> InventoryTests(const Fixture& f) {
  using R = std::vector<m::Ref<m::Expression>>;
  auto inventory = [] { return Object(Fixture::kInventory); };
  auto nil = [] { return m::Ref<m::Expression>(m::DefaultNil()); };
  return {
      TestOf(f.Symbol("total"), 1,
             {.Arguments = {StoreMock({Call("get", {Int("1")}, {Int("10")}), Call("get", {Int("2")}, {Int("20")}),
                                       Call("get", {Int("3")}, {Int("30")})})},
              .Returns = R{Int("60")},
              .Receiver = inventory()}),
      TestOf(f.Symbol("nameLength"), 1,
             {.Arguments = {StoreMock({Call("name", {Int("1")}, {Str("ab")}), Call("name", {Int("2")}, {nil()})})},
              .Returns = R{Int("2")},
              .Receiver = inventory()}),
      TestOf(f.Symbol("lookup"), 1,
             {.Arguments = {StoreMock({Call("label", {nil()}, {Str("x")}), Call("label", {Str("k")}, {Str("y")})})},
              .Returns = R{Str("xy")},
              .Receiver = inventory()}),
      TestOf(f.Symbol("save"), 1,
             {.Arguments = {StoreMock({Call("put", {Int("1"), nil()}), Call("put", {Int("2"), Str("v")}),
                                       Call("put", {Int("3"), Str("v")})}),
                            Str("v")},
              .Receiver = inventory()}),
  };
}

struct GoldenFile {
  // Class name without the .java ending, such as CalcJUnit5Test; GoldenPath adds the directory and
  // the ending.
  std::string Name;
  std::string Source;
  std::vector<Positions> Tests;
  // The writer's error is carried to the caller, because GoldenFiles returns a value and gtest's
  // ASSERT macros work only in void functions.
  Error Err;
};

inline std::vector<GoldenFile> GoldenFiles() {
  Fixture f;
  auto w = JavaWorkspace();
  std::vector<GoldenFile> out;
  for (std::string framework : {"JUnit5", "JUnit4"}) {
    // Both lists are built anew for each framework, while the fixture and the workspace are shared
    // by the four writes.
    for (const auto& [cls, tests] : {std::pair{std::string("Calc"), CalcTests(f)}, std::pair{std::string("Inventory"), InventoryTests(f)}}) {
      std::string name = cls + framework + "Test";
      // Each write gets a new unit, so no file is appended to another. The text is taken from the
      // result, not from this path.
      Written got = Write(w, NewUnit("com.example"), "/nonexistent/project/" + name + ".java", framework, tests);
      out.push_back({name, got.Source, got.Tests, got.Err});
    }
  }
  return out;
}

}  // namespace kelvatrix::language::java::unittest::testing
