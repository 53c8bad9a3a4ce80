#pragma once
// Test support for the solver scripts of a path: goldens, and the check that the real
// solver takes a script and answers every name it asks back.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ast/nodes.h"
#include "model/ast/predefined.h"
#include "model/smtlib/term.h"
#include "parser/smtlibv2/output.h"
#include "solver/z3.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/path_test_support.h"
#include "symbolicexecution/smtlibv2_script.h"
#include "symbolicexecution/smtlibv2_types_test_support.h"

namespace kelvatrix::symbolicexecution::testing {

/// Compares a script with its golden file in testdata/smtlibv2_scripts; with
/// KELVATRIX_UPDATE_GOLDEN set the file is written instead (review the change).
inline void ExpectGolden(const std::string& name, const std::string& text) {
  const std::string file = std::string(KVX_SOURCE_DIR) + "/src/symbolicexecution/testdata/smtlibv2_scripts/" + name + ".smt2";
  if (std::getenv("KELVATRIX_UPDATE_GOLDEN")) {
    std::ofstream(file, std::ios::binary) << text;
    return;
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in.good()) << file;
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(text, golden.str()) << file;
}

/// A path of a function over a small scope, with the full script of it.
class SMTLibv2PathTest : public ::testing::Test {
 protected:
  PathRef path = Path::NewPath(EngineScope());

  /// Declares an argument of the function, as the symbol set-up does.
  ast::Ref<ast::Variable> argument(const std::string& name, const ast::Ref<ast::Type>& type) {
    path->AddConstraint(Declaration(name, type));
    auto v = Field(name, type);
    path->parameters.AddArgument(v);
    return v;
  }

  std::string script() {
    SMTLibv2TextResult r = SMTLibv2(*path, {});
    EXPECT_EQ(r.err, nullptr) << r.err->Text();
    return r.text;
  }
};

/// The names a script asks back by get-value, read from its text.
inline std::vector<std::string> AskedNames(const std::string& script);

/// Runs the script through the solver: no error, satisfiable, and every name asked
/// back is answered.
inline void ExpectSolverAnswers(const std::string& script) {
  static solver::Z3 z3(60);
  solver::SolveResult raw = z3.SolveSMTLibv2({}, script);
  ASSERT_EQ(raw.Err, nullptr) << raw.Err->Text() << "\n" << script;
  ASSERT_EQ(raw.Output.find("(error"), std::string::npos) << raw.Output << "\n" << script;
  parser::SMTLibv2Output answer = parser::ParseSMTLibv2Output(raw.Output);
  ASSERT_EQ(answer.err, nullptr) << answer.err->Text() << "\n" << script;
  EXPECT_TRUE(answer.sat) << script;
  for (const std::string& name : AskedNames(script)) {
    EXPECT_TRUE(answer.values.contains(name)) << name << "\n" << script;
  }
}

inline std::vector<std::string> AskedNames(const std::string& script) {
  std::vector<std::string> names;
  std::size_t at = script.find("(get-value (");
  if (at == std::string::npos) return names;
  std::size_t pos = at + 12;
  while (pos < script.size() && script[pos] != ')') {
    if (script[pos] == ' ' || script[pos] == '\n') {
      ++pos;
      continue;
    }
    if (script[pos] == '|') {
      std::size_t end = script.find('|', pos + 1);
      names.push_back(script.substr(pos + 1, end - pos - 1));
      pos = end + 1;
      continue;
    }
    std::size_t end = script.find_first_of(" )\n", pos);
    names.push_back(script.substr(pos, end - pos));
    pos = end;
  }
  return names;
}

}  // namespace kelvatrix::symbolicexecution::testing
