/*
 * Drives the dump writer against a real temporary directory, choosing its behaviour through
 * environment variables. The fixture lays out a dump directory that already holds an old dump, a
 * "last" link to it, a foreign file and a foreign subdirectory. It restarts the numbering before
 * and after a test, because the counter and the one-time clearing last for the whole process. The
 * tests then compare directory listings, the link target, contents and permission bits.
 */
#include "symbolicexecution/solve_dump.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace kelvatrix::symbolicexecution {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FormulaDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    root = fs::temp_directory_path() / ("kvx-dump-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "smt" / "keep");
    std::ofstream(root / "smt" / "notes.txt") << "mine";
    // Number 7 is taken on purpose: a first dump numbered 1 shows that counting does not go on
    // from the files on disk.
    std::ofstream(root / "smt" / "7-0x1-sat.smt2") << "old";
    fs::create_symlink("7-0x1-sat.smt2", root / "smt" / "last");
    ::setenv("ROOT_DIR", root.c_str(), 1);
    ::unsetenv("SMT_OUTPUT_DIR");
    resetFormulaDumpsForTesting();
  }
  void TearDown() override {
    ::unsetenv("ROOT_DIR");
    ::unsetenv("SMT_OUTPUT");
    fs::remove_all(root);
    resetFormulaDumpsForTesting();
  }
  fs::path root;
};

TEST_F(FormulaDumpTest, FirstDumpClearsOnlyEarlierDumpsAndLastNamesTheNewest) {
  ::setenv("SMT_OUTPUT", "1", 1);
  EXPECT_TRUE(formulaDumpsEnabled());
  EXPECT_FALSE(formulaDumpsCrashOnError());
  EXPECT_EQ(formulaDumpDirectory(), (root / "smt").string());

  writeFormula("(check-sat)", "0xa-sat");
  EXPECT_EQ(Entries(root / "smt"), (std::set<std::string>{"1-0xa-sat.smt2", "keep", "last", "notes.txt"}));
  writeFormula("(assert false)", "0xb-unsat");
  writeFormula("x", "0xc-err");
  // Dump 1 must survive the later writes, since clearing belongs to the first dump alone.
  EXPECT_EQ(Entries(root / "smt"), (std::set<std::string>{"1-0xa-sat.smt2", "2-0xb-unsat.smt2", "3-0xc-err.smt2",
                                                          "keep", "last", "notes.txt"}));
  EXPECT_EQ(fs::read_symlink(root / "smt" / "last"), "3-0xc-err.smt2");
  EXPECT_EQ(Read(root / "smt" / "2-0xb-unsat.smt2"), "(assert false)");
  // Owner all plus group read and execute is 0750; the mask drops the set-id and sticky bits
  // before comparing.
  EXPECT_EQ(fs::status(root / "smt" / "1-0xa-sat.smt2").permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

TEST_F(FormulaDumpTest, EnvironmentChoosesDirectoryAndMode) {
  ::unsetenv("SMT_OUTPUT");
  EXPECT_FALSE(formulaDumpsEnabled());
  ::setenv("SMT_OUTPUT", "error", 1);
  EXPECT_TRUE(formulaDumpsCrashOnError());
  ::setenv("SMT_OUTPUT_DIR", "deeper/dumps", 1);
  writeFormula("y", "0xd-sat");
  // The relative directory lands below ROOT_DIR with its missing parent created, and numbering
  // starts at 1 after the reset in SetUp.
  EXPECT_EQ(Entries(root / "deeper" / "dumps"), (std::set<std::string>{"1-0xd-sat.smt2", "last"}));
  EXPECT_EQ(fs::status(root / "deeper" / "dumps").permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
