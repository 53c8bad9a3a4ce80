/*
 * Runs CheckSolver against scripts named z3 that a temporary directory puts first on PATH, and
 * expects an error that comes soon and has a short text.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>

#include "cmd/kelvatrix-local/cmd/command_unit_tests.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

using osutils::testing::TemporaryDirectory;

// The check against stand-ins for the solver on PATH: one that hangs and one that
// floods its answer.
TEST(SolverCheck, EndsWithinSecondsAndQuotesAShortPartOfAWrongAnswer) {
  TemporaryDirectory bin;
  // Copied, because the pointer from getenv need not survive the setenv below.
  std::string previous = ::getenv("PATH") != nullptr ? ::getenv("PATH") : "";
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"#!/bin/sh\nexec sleep 60\n", "solver timed out"},
      {"#!/bin/sh\nhead -c 20000 /dev/zero | tr '\\0' x\n",
       "expected version number of solver to be well defined, but instead received: \"xxx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ASSERT_EQ(osutils::WriteFileAtomically(bin / "z3", c.script, 0700), nullptr);
    ::setenv("PATH", (bin.Path() + ":/usr/bin:/bin").c_str(), 1);
    auto start = std::chrono::steady_clock::now();
    Error err = CheckSolver();
    auto took = std::chrono::steady_clock::now() - start;
    ::setenv("PATH", previous.c_str(), 1);
    ASSERT_NE(err, nullptr);
    EXPECT_LT(took, std::chrono::seconds(45));  // the stand-in would wait 60 s
    EXPECT_NE(err->Text().find(c.message), std::string::npos) << err->Text();
    // The second script answers 20000 bytes, of which 200 are quoted, so the whole text stays well
    // below 1000.
    EXPECT_LT(err->Text().size(), 1000u) << err->Text();
  }
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
