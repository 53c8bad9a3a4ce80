/*
 * Drives `Z3` end to end: most tests start the real solver from PATH with a script or a fixture,
 * then check the answer, the values read back and the kind of error. The `FakeZ3Test` cases put a
 * shell script named "z3" ahead of it on PATH to force exit statuses, error output and time-outs.
 * The command line chosen by the probe is shared by the whole process, so it must be settled with
 * the real solver before a fake one is in place. PATH and the log's hide flag are shared as well,
 * and are put back after each fake test.
 */
#include "solver/z3.h"

#include "executil/errors.h"
#include "solver/errors.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "executil/sigpipe.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "parser/smtlibv2/errors.h"
#include "parser/smtlibv2/string_literal.h"

namespace kelvatrix::solver {
namespace {

// Reads a script from the parser's test data under the source tree. A file that cannot be opened
// yields an empty string, not an error, so a wrong name shows up in the expectations of the
// calling test.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/src/parser/smtlibv2/testdata/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An `Error` is null on success, so a failure message cannot call `Text()` on it unchecked.
std::string text(const Error& err) { return err ? err->Text() : "no error"; }

class Z3Test : public ::testing::Test {
 protected:
  // Runs for the derived fake suite too, ahead of its first `SetUp`. If a fake answered the probe,
  // its output would name no unknown parameter and the full command line would stay chosen for the
  // real solver in later tests. SIGPIPE is ignored because writing to a child that has already
  // exited would otherwise end the test process.
  static void SetUpTestSuite() {
    executil::IgnoreSigpipe();
    Z3CommandLine();  // the probe meets the real solver, before any fake
  }
  // Ten seconds bound each call; googletest builds a new fixture per test, so a changed deadline
  // does not carry over.
  Z3 z3{10};
};

TEST_F(Z3Test, TimeoutDefault) {
  Z3 z;
  z.SetTimeout(0);
  EXPECT_EQ(z.TimeoutInSeconds, 240u);
  z.SetTimeout(5);
  EXPECT_EQ(z.TimeoutInSeconds, 5u);
}

TEST_F(Z3Test, ProbeChoosesASettingTheSolverAccepts) {
  std::vector<std::string> line = Z3CommandLine();
  // The probe replaces an argument in place and never adds or drops one, so equal sizes also make
  // index 3, the encoding argument, valid below.
  ASSERT_EQ(line.size(), Z3FullCommandLine().size());
  // z3 4.8.12 rejects "encoding=ascii"; its own setting for 8-bit characters stands in.
  SolveResult r = z3.SolveSMTLibv2({}, "(get-info :version)\n");
  ASSERT_EQ(r.Err, nullptr) << text(r.Err);
  if (r.Output.find("4.8.12") != std::string::npos) {
    EXPECT_EQ(line[3], "unicode=false");
  }
  EXPECT_TRUE(r.Usage.has_value());
}

TEST_F(Z3Test, SatWithValuesAndModel) {
  ParsedSolveResult r = z3.SolveSMTLibv2AndParseResult({}, fixture("values_and_model.smt2"));
  ASSERT_EQ(r.Err, nullptr) << text(r.Err);
  EXPECT_TRUE(r.Sat);
  EXPECT_EQ(parser::ItemString(r.Values.at("x")), "#x0000000b");
  EXPECT_EQ(r.Mappings.size(), 3u);
  EXPECT_TRUE(r.Usage.has_value());
}

// Exit status 1 alone is no failure: `run` lets it through and the parser decides from the output.
TEST_F(Z3Test, UnsatWithModelErrorsIsRead) {
  ParsedSolveResult r = z3.SolveSMTLibv2AndParseResult({}, fixture("unsat.smt2"));  // exit status 1
  EXPECT_EQ(r.Err, nullptr) << text(r.Err);
  EXPECT_FALSE(r.Sat);
}

// `x` is never declared, so the solver reports an error before it answers. Output that starts with
// "(error " is turned into an error before the parser sees it.
TEST_F(Z3Test, ErrorBeforeTheAnswer) {
  ParsedSolveResult r = z3.SolveSMTLibv2AndParseResult({}, "(assert (= x 1))\n(check-sat)\n");
  ASSERT_NE(r.Err, nullptr);
  EXPECT_NE(r.Err->Text().find("found errors: (error "), std::string::npos) << text(r.Err);
}

// The solver's own limit of 300 ms runs out long before the 10 s deadline, so it answers "unknown"
// by itself and the child is not killed. The error must therefore be the parser's, not a time-out.
TEST_F(Z3Test, UnknownAnswer) {
  ParsedSolveResult r =
      z3.SolveSMTLibv2AndParseResult({}, "(set-option :timeout 300)\n" + fixture("hard.smt2"));
  EXPECT_TRUE(ContainsError(r.Err, parser::ErrResultUnknown)) << text(r.Err);
}

// The parentheses in the expected text matter: `TimeoutData` writes "after 1.0 s (its limit is 1
// s)" when resource usage was collected, and the limit without parentheses when it was not.
TEST_F(Z3Test, DeadlineKillsTheSolver) {
  Z3 quick(1);
  auto start = std::chrono::steady_clock::now();
  ParsedSolveResult r = quick.SolveSMTLibv2AndParseResult({}, fixture("hard.smt2"));
  EXPECT_TRUE(ContainsError(r.Err, ErrTimeout)) << text(r.Err);
  EXPECT_NE(r.Err->Text().find("solver timed out"), std::string::npos) << text(r.Err);
  // The user reads how long it ran, not the child's record.
  EXPECT_NE(r.Err->Text().find("(its limit is 1 s)"), std::string::npos) << text(r.Err);
  EXPECT_EQ(r.Err->Text().find("ExecutionResult"), std::string::npos) << text(r.Err);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));  // killed at 1 s, not solved
}

TEST_F(Z3Test, CancelledContextEndsTheRun) {
  // The context's 300 ms end well before the 10 s of `z3`. `Cancel` is called after the run, so it
  // is the context's deadline that ends the child, and it must surface as the same `ErrTimeout`.
  task::ContextWithCancel ctx = task::WithTimeout(task::Background(), std::chrono::milliseconds(300));
  SolveResult r = z3.SolveSMTLibv2(ctx.Ctx, fixture("hard.smt2"));
  ctx.Cancel();
  EXPECT_TRUE(ContainsError(r.Err, ErrTimeout)) << text(r.Err);
}

// Every character the scripts may hold (codes 0 to 255) survives a trip through the
// solver: written as a literal, asserted, asked for and read back.
TEST_F(Z3Test, EveryCharacterRoundTrips) {
  std::vector<std::string> texts;
  std::string all;
  for (char32_t c = 0; c < 256; ++c) {
    // Builds the text as UTF-8; two bytes suffice up to 255. For 0xE9 the lead byte is 0xC0 | 3 =
    // 0xC3 and the second 0x80 | 0x29 = 0xA9.
    if (c < 0x80) {
      all += static_cast<char>(c);
    } else {
      all += static_cast<char>(0xC0 | (c >> 6));
      all += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  texts.push_back(all);
  // Backslashes that z3 4.8.12 prints bare, next to text that looks like escapes.
  for (const char* s : {"\\", "a\\", "\\\\", "\\u", "\\u0041", "\\u{41}", "\\u{", "\\n\"\\\"", "x\\u{4"}) texts.push_back(s);

  std::string script;
  std::vector<std::string> names;
  // One constant per text, each pinned by an equality, so the solver has no freedom in the value
  // it prints. The index in the name leads back to the text: `s_0` is the string of all
  // characters.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    parser::StringResult lit = parser::SMTLibv2StringFromGo(texts[i]);
    ASSERT_EQ(lit.err, nullptr);
    std::string name = "s_" + std::to_string(i);
    names.push_back(name);
    script += "(declare-const " + name + " String)\n(assert (= " + name + " " + lit.text + "))\n";
  }
  script += "(check-sat)\n(get-value (";
  for (const auto& n : names) script += n + " ";
  script += "))\n(get-model)\n";

  ParsedSolveResult r = z3.SolveSMTLibv2AndParseResult({}, script);
  ASSERT_EQ(r.Err, nullptr) << text(r.Err);
  ASSERT_TRUE(r.Sat);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const parser::Item& v = r.Values.at(names[i]);
    ASSERT_TRUE(v.IsText());
    parser::StringResult back = parser::SMTLibv2StringToGo(v.Text());
    ASSERT_EQ(back.err, nullptr) << v.Text();
    EXPECT_EQ(back.text, texts[i]) << "literal as printed: " << v.Text();
  }
}

// Java's strings: a script that asks for Unicode characters holds code units above
// 255 and reads them back; a character beyond U+FFFF, which no code unit holds, is
// refused, a lone surrogate kept, and two surrogates in a row make their character.
TEST_F(Z3Test, UnicodeCharactersOfJavaStringsReadBack) {
  struct Case {
    std::string text;  // the value's text, or "" for a refused one
    std::string term;
  };
  // The codes in decimal: 55296 is U+D800 and 57343 is U+DFFF, the first and last surrogates. Low
  // before high, as in the third case, does not form a pair, so both stay separate. 65536 is the
  // first code beyond U+FFFF, and 196607 is 0x2FFFF.
  const Case cases[] = {
      {"\xe4\xb8\xad\xef\xbf\xbf", parser::SMTLibv2StringFromUCS2("\xe4\xb8\xad\xef\xbf\xbf").text},
      {"a\xed\xa0\x80", "(str.++ \"a\" (str.from_code 55296))"},
      {"\xed\xbf\xbf\xed\xa0\x80", "(str.++ (str.from_code 57343) (str.from_code 55296))"},
      {"\xf0\x9f\x98\x80", parser::SMTLibv2StringFromUCS2("\xf0\x9f\x98\x80").text},
      {"\xc3\xa9\\", "(str.++ (str.from_code 233) \"\\\")"},
      {"", "(str.from_code 65536)"},
      {"", "(str.++ \"x\" (str.from_code 196607))"},
  };
  // The option must open the script: `run` exchanges it for the solver's own setting only at the
  // very start, and the last step below cuts it off by its length.
  std::string script(UnicodeCharactersOption);
  std::string names;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::string name = "s_" + std::to_string(i);
    names += name + " ";
    script += "(declare-const " + name + " String)\n(assert (= " + name + " " + cases[i].term + "))\n";
  }
  script += "(check-sat)\n(get-value (" + names + "))\n";
  ParsedSolveResult r = z3.SolveSMTLibv2AndParseResult({}, script);
  ASSERT_EQ(r.Err, nullptr) << text(r.Err);
  ASSERT_TRUE(r.Sat);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string& printed = r.Values.at("s_" + std::to_string(i)).Text();
    parser::StringResult back = parser::SMTLibv2StringToUCS2(printed);
    if (cases[i].text.empty()) {
      EXPECT_EQ(back.err, parser::ErrUnsupportedUnicode) << printed;
      EXPECT_TRUE(parser::SMTLibv2LiteralHoldsCodeAbove(printed, 0xFFFF)) << printed;
    } else {
      EXPECT_EQ(back.err, nullptr) << printed;
      EXPECT_EQ(back.text, cases[i].text) << printed;
      EXPECT_FALSE(parser::SMTLibv2LiteralHoldsCodeAbove(printed, 0xFFFF)) << printed;
    }
  }
  // Without the line the solver keeps 8-bit characters.
  ParsedSolveResult bytes =
      z3.SolveSMTLibv2AndParseResult({}, script.substr(UnicodeCharactersOption.size()));
  // The same terms now hold codes above 255, which must end in an error and not in shortened
  // characters.
  EXPECT_NE(bytes.Err, nullptr);
}

// A string the solver chooses itself, holding a backslash, reads back to a value
// that satisfies the constraints.
TEST_F(Z3Test, SolverChosenBackslashString) {
  ParsedSolveResult r = z3.SolveSMTLibv2AndParseResult(
      {}, "(declare-const s String)\n(declare-const c Int)\n(assert (= (str.len s) 3))\n"
          "(assert (= (str.at s 1) \"\\u005c\"))\n(assert (= c (str.to_code (str.at s 0))))\n"
          "(check-sat)\n(get-value (s c))\n(get-model)\n");
  ASSERT_EQ(r.Err, nullptr) << text(r.Err);
  parser::StringResult s = parser::SMTLibv2StringToGo(r.Values.at("s").Text());
  ASSERT_EQ(s.err, nullptr);
  ASSERT_EQ(s.text.size(), 3u) << r.Values.at("s").Text();
  EXPECT_EQ(s.text[1], '\\');
  // `c` is the code of the first character in decimal, so "A" must come with "65". The cast keeps
  // a byte above 127 from turning negative.
  EXPECT_EQ(std::to_string(static_cast<unsigned char>(s.text[0])), parser::ItemString(r.Values.at("c")));
}

// A directory with a stand-in "z3" first on PATH, for behaviours the real solver
// does not show on demand.
class FakeZ3Test : public Z3Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir_ = std::filesystem::temp_directory_path() / ("kvx-fake-z3-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    // Copied into a string, because the pointer from `getenv` may not outlive the `setenv` below.
    savedPath_ = std::getenv("PATH");
    // The old PATH stays behind the new directory, since the fake script itself needs `cat` and
    // `sleep` from it.
    setenv("PATH", (dir_.string() + ":" + savedPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    std::filesystem::remove_all(dir_);
    log::HideSensitiveInformation = false;
  }
  void fake(const std::string& body) {
    std::string path = (dir_ / "z3").string();
    std::ofstream(path) << "#!/bin/sh\ncat >/dev/null\n" << body << "\n";
    chmod(path.c_str(), 0755);
  }
  std::filesystem::path dir_;
  std::string savedPath_;
};

TEST_F(FakeZ3Test, StandardErrorMeansFailure) {
  // A complete answer with exit status 0 still counts for nothing once standard error holds text.
  fake("printf 'sat\\n((x 1))\\n'; echo 'oops at line: 3' >&2; echo 'bad thing' >&2; exit 0");
  ParsedSolveResult r = z3.SolveSMTLibv2AndParseResult({}, "(check-sat)\n");
  EXPECT_TRUE(ContainsError(r.Err, ErrFailure)) << text(r.Err);
  EXPECT_FALSE(r.Sat);
  auto internal = std::dynamic_pointer_cast<const InternalError>(r.Err);
  ASSERT_NE(internal, nullptr);
  const std::string* data = internal->Data.As<std::string>();
  ASSERT_NE(data, nullptr);
  EXPECT_NE(data->find("oops at line: 3"), std::string::npos);

  log::HideSensitiveInformation = true;
  // With hiding on, the error carries the filtered standard error instead of the whole record: the
  // line containing "line:" is dropped and the other is kept.
  r = z3.SolveSMTLibv2AndParseResult({}, "(check-sat)\n");
  internal = std::dynamic_pointer_cast<const InternalError>(r.Err);
  ASSERT_NE(internal, nullptr);
  data = internal->Data.As<std::string>();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(*data, "bad thing\n");
}

// The child writes to standard error and then outlives its 1 s limit. `run` looks at standard
// error before the runner's error, so the cause the solver gave is reported.
TEST_F(FakeZ3Test, StandardErrorWinsOverTimeout) {
  fake("echo 'slow' >&2; sleep 5");
  Z3 quick(1);
  SolveResult r = quick.SolveSMTLibv2({}, "(check-sat)\n");
  EXPECT_TRUE(ContainsError(r.Err, ErrFailure)) << text(r.Err);
}

TEST_F(FakeZ3Test, ExitStatuses) {
  struct Case {
    const char* body;
    bool ok;
  };
  const Case cases[] = {
      {"printf 'sat\\n((x 1))\\n'; exit 0", true},
      {"printf 'sat\\n((x 1))\\n'; exit 1", true},
      {"printf 'sat\\n((x 1))\\n'; exit 2", false},
      {"printf 'sat\\n'; kill -9 $$", false},  // ended by a signal: no answer
  };
  for (const auto& c : cases) {
    fake(c.body);
    ParsedSolveResult r = z3.SolveSMTLibv2AndParseResult({}, "(check-sat)\n");
    if (c.ok) {
      EXPECT_EQ(r.Err, nullptr) << c.body << ": " << text(r.Err);
      EXPECT_TRUE(r.Sat);
    } else {
      EXPECT_TRUE(ContainsError(r.Err, ErrExitStatusIsNotZero)) << c.body << ": " << text(r.Err);
    }
  }
}

// The child ends normally and prints "timeout", so the parser finds the time-out, not the runner.
// Its error is wrapped together with the solver's `ErrTimeout`, and both must be found.
TEST_F(FakeZ3Test, TimeoutAnswer) {
  fake("echo timeout");
  ParsedSolveResult r = z3.SolveSMTLibv2AndParseResult({}, "(check-sat)\n");
  EXPECT_TRUE(ContainsError(r.Err, ErrTimeout)) << text(r.Err);
  EXPECT_TRUE(ContainsError(r.Err, parser::ErrTimeout));
}

// Only the leading "model is not available" line is skipped; the message then starts at the second
// error.
TEST_F(FakeZ3Test, ModelNotAvailableLineFirstIsSkipped) {
  fake("printf '(error \"line 1 column 1: model is not available\")\\n(error \"other\")\\n'");
  ParsedSolveResult r = z3.SolveSMTLibv2AndParseResult({}, "(check-sat)\n");
  ASSERT_NE(r.Err, nullptr);
  EXPECT_NE(r.Err->Text().find("found errors: (error \"other\")"), std::string::npos) << text(r.Err);
}

TEST_F(FakeZ3Test, MissingSolverIsTheRunnersError) {
  std::string saved = std::getenv("PATH");
  // The directory is empty because this test never calls `fake`. The command line is already
  // settled, so the call goes straight to the missing program without a new probe.
  setenv("PATH", dir_.string().c_str(), 1);  // no z3 in it
  SolveResult r = z3.SolveSMTLibv2({}, "(check-sat)\n");
  setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(ContainsError(r.Err, executil::ErrNotFound)) << text(r.Err);
}

}  // namespace
}  // namespace kelvatrix::solver
