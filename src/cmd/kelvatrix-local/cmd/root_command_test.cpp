/*
 * Checks how the root command reads its words, derives its paths and configuration, returns
 * crashes and enforces the memory limit. Most tests build a fresh `Command` and drive it through
 * `frame::ParseArgs` or single hooks, because parsing leaves its results in the object's fields.
 * Code that ends the process runs in a death test, where the exit code and standard error carry
 * the result. Tests that change the working directory or the environment of this process put it
 * back before an assertion can return early.
 */
#include "cmd/kelvatrix-local/cmd/root_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <random>
#include <thread>
#include <vector>

#include "cmd/execute.h"
#include "cmd/kelvatrix-local/generate/interrupt.h"
#include "cmd/kelvatrix-local/generate/refusing_engine_test.h"
#include "cmd/parser.h"
#include "model/config/store.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "model/test_generation.h"
#include "osutils/temporary_directory_test.h"
#include "task/large_stack_thread.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

using osutils::testing::TemporaryDirectory;

// The mask keeps the permission, set-id and sticky bits and drops the file type, so the result
// compares directly with a `chmod` value. A failed `stat` is recorded and gives 0, as `st` starts
// zeroed.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A value of another type fails the test but does not end it: the caller goes on with a default
// `T` instead of reading through null.
template <class T>
T ValueOf(const model::config::Value& v) {
  const T* p = v.As<T>();
  EXPECT_NE(p, nullptr);
  return p != nullptr ? *p : T{};
}

TEST(RootCommandTest, DefaultCommandRule) {
  Command root;
  frame::Parser parser("kelvatrix");
  // The rule looks options and commands up in the parser, so the root must be added before the
  // first call.
  ASSERT_EQ(parser.AddGroup("General Options", "", root), nullptr);
  using Words = std::vector<std::string>;
  struct Case {
    Words in, out;
  };
  // In `--log-path run ls` the option takes `run`, the scan ends at index 2 on the command `ls`,
  // and the words stay as they are. Without `ls` the scan ends at the size, 2, and the default
  // goes in front. It also does with `--test-style basic uts`: the scan stops at index 0, so `uts`
  // is never looked at as a command.
  std::vector<Case> cases = {
      {{}, {"unit-tests"}},
      {{"--debug"}, {"unit-tests", "--debug"}},
      {{"main.go"}, {"unit-tests", "main.go"}},
      {{"uts"}, {"uts"}},
      {{"ut", "x"}, {"ut", "x"}},
      {{"-h", "x"}, {"--help-default"}},
      {{"--help"}, {"--help-default"}},
      {{"--version", "x"}, {"--version", "x"}},
      {{"--version-revision"}, {"--version-revision"}},
      {{"x", "uts"}, {"unit-tests", "x", "uts"}},
      // Root options before the command word, as editor configurations write them.
      {{"--debug", "language-server"}, {"--debug", "language-server"}},
      {{"--log-path", "run", "ls"}, {"--log-path", "run", "ls"}},
      {{"--log-path=x", "--quiet", "symbols"}, {"--log-path=x", "--quiet", "symbols"}},
      {{"--log-path", "run"}, {"unit-tests", "--log-path", "run"}},
      {{"--debug", "main.go"}, {"unit-tests", "--debug", "main.go"}},
      {{"--test-style", "basic", "uts"}, {"unit-tests", "--test-style", "basic", "uts"}},
  };
  // One `root` serves all cases, since the returned words do not depend on what an earlier call
  // stored.
  for (const Case& c : cases) EXPECT_EQ(root.ArgumentHandler(parser, c.in), c.out);
}

TEST(RootCommandTest, SharePath) {
  TemporaryDirectory tmp;
  auto made = ValidateSharedPath(tmp / "a/b");
  ASSERT_EQ(made.Err, nullptr);
  EXPECT_EQ(made.Path, tmp / "a/b");
  // Both missing levels are created, and the last one is open to its owner alone.
  EXPECT_EQ(ModeOf(made.Path), 0700u);

  // 0770 adds write access for the group, which is enough to refuse a directory that was accepted
  // a moment ago.
  ASSERT_EQ(::chmod(made.Path.c_str(), 0770), 0);
  auto refused = ValidateSharedPath(made.Path);
  ASSERT_NE(refused.Err, nullptr);
  EXPECT_NE(refused.Err->Text().find("must be owned by the current user and not writable by group or others"),
            std::string::npos);

  // A relative path is taken from the working directory.
  char cwd[PATH_MAX];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(tmp.Path().c_str()), 0);
  auto relative = ValidateSharedPath("rel/./share/");
  // The working directory belongs to the whole process, so it is restored before the result is
  // asserted; a failure would otherwise leave later tests in the temporary directory.
  ASSERT_EQ(::chdir(cwd), 0);
  ASSERT_EQ(relative.Err, nullptr);
  // The result is absolute, without the `.` step and the trailing slash.
  EXPECT_EQ(relative.Path, tmp / "rel/share");
  EXPECT_EQ(ModeOf(tmp / "rel/share"), 0700u);

  // A plain file in the place of a parent directory makes creation fail, and the error has to say
  // why.
  ASSERT_EQ(osutils::WriteFileAtomically(tmp / "file", "x", 0600), nullptr);
  auto belowFile = ValidateSharedPath(tmp / "file/share");
  ASSERT_NE(belowFile.Err, nullptr);
  EXPECT_NE(belowFile.Err->Text().find("not a directory"), std::string::npos) << belowFile.Err->Text();
}

TEST(RootCommandTest, CachePathDefaultsBelowTheShareDirectory) {
  TemporaryDirectory tmp;
  Command root;
  auto parsed = frame::ParseArgs(frame::RootOf(root), {"kelvatrix", "--share-path", tmp / "s", "help"});
  ASSERT_EQ(parsed.Err, nullptr);
  EXPECT_EQ(root.Options.KelvatrixSharePath, tmp / "s");
  // The default follows the share path given on the command line, so it can be settled only after
  // parsing.
  EXPECT_EQ(root.Options.CachePath, tmp / "s/install/build/cache");

  Command given;
  parsed = frame::ParseArgs(frame::RootOf(given), {"kelvatrix", "--share-path", tmp / "s", "--cache-path", "c", "help"});
  ASSERT_EQ(parsed.Err, nullptr);
  // A typed cache path stays as written, even a relative one, and is not joined to the share path.
  EXPECT_EQ(given.Options.CachePath, "c");
}

TEST(RootCommandTest, OnlyTypedOptionsEnterTheConfiguration) {
  TemporaryDirectory tmp;
  ::setenv("KELVATRIX_TEST_GENERATION_TIMEOUT", "5", 1);
  // The timeout comes from the environment and the solver timeout from its default, while the
  // style, framework and tests path are typed. All five reach the fields, but only the typed ones
  // may enter the layer. No command is named, so the words go to `unit-tests`.
  Command root;
  auto parsed = frame::ParseArgs(frame::RootOf(root), {"kelvatrix", "--share-path", tmp.Path(), "--test-style", "basic",
                                                       "--java-test-framework", "automatic", "--tests-path", "t"});
  ::unsetenv("KELVATRIX_TEST_GENERATION_TIMEOUT");
  ASSERT_EQ(parsed.Err, nullptr) << parsed.Err->Text();
  EXPECT_EQ(root.UnitTests.TestGeneration.TimeoutInSeconds, 5u);
  EXPECT_EQ(root.UnitTests.TestGeneration.SolverTimeoutInSeconds, 10u);
  auto layer = root.UnitTests.argumentsAsConfigurationLayer();
  std::map<std::string, model::config::Value> entries = layer->Map();
  // The field holds 5, yet the layer has no entry: a value from the environment does not count as
  // typed.
  EXPECT_FALSE(entries.contains("TestGeneration.TimeoutInSeconds"));
  EXPECT_FALSE(entries.contains("TestGeneration.SolverTimeoutInSeconds"));
  ASSERT_TRUE(entries.contains("TestGeneration.UnitTestStyle"));
  EXPECT_EQ(ValueOf<model::UnitTestStyle>(entries["TestGeneration.UnitTestStyle"]), model::UnitTestStyleBasic);
  ASSERT_TRUE(entries.contains("TestGeneration.TestFramework"));
  EXPECT_EQ(ValueOf<model::TestFrameworkType>(entries["TestGeneration.TestFramework"]), model::TestFrameworkTypeAutomatic);
  EXPECT_EQ(ValueOf<std::string>(entries["TestGeneration.TestsPath"]), "t");

  // The same 5, now typed, does enter the layer, so what decides is where the value came from and
  // not what it is.
  Command typed;
  parsed = frame::ParseArgs(frame::RootOf(typed), {"kelvatrix", "--share-path", tmp.Path(), "ut",
                                                   "--test-generation-timeout", "5"});
  ASSERT_EQ(parsed.Err, nullptr);
  entries = typed.UnitTests.argumentsAsConfigurationLayer()->Map();
  ASSERT_TRUE(entries.contains("TestGeneration.TimeoutInSeconds"));
  EXPECT_EQ(ValueOf<uint64_t>(entries["TestGeneration.TimeoutInSeconds"]), 5u);
}

TEST(RootCommandTest, PanicReporterReturnsTheCrash) {
  Command root;
  // Null stands for a function that returned normally.
  EXPECT_EQ(root.WithPanicReporter([] {}), nullptr);
  Error err = root.WithPanicReporter([] { PanicWith("boom"); });
  ASSERT_NE(err, nullptr);
  // The crash is looked for inside the returned error, and the text must still hold the original
  // message.
  EXPECT_TRUE(ContainsError(err, ErrRecoverPanic));
  EXPECT_NE(err->Text().find("boom"), std::string::npos);
}

// Runs the whole root in a child: an empty argument vector is a `unit-tests` run of
// the program "kelvatrix" without words.
TEST(RootCommandDeathTest, EmptyArgumentVector) {
  // In this style the child starts the test program anew and runs up to the death test, instead of
  // going on from a fork of a process that may have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TemporaryDirectory tmp;
  // The variables are set in the child only. An expectation failing there would not reach the
  // parent, so the outcome travels as the exit code: 7 when the error is `ErrNotImplemented` and
  // the workspace path is no longer `.`, otherwise 8. The limit of 0 keeps the watchdog out of the
  // run.
  EXPECT_EXIT(
      {
        ::setenv("HOME", tmp.Path().c_str(), 1);
        ::setenv("KELVATRIX_MEMORY_LIMIT", "0", 1);
        Command root;
        root.UnitTests.analyzeEngine = std::make_shared<generate::testing::RefusingEngine>();
        Error err = frame::ExecuteNoExit(frame::RootOf(root), {});
        bool ranUnitTests = err == ErrNotImplemented && root.UnitTests.WorkspaceFilterOptions.Workspace.WorkspacePath != ".";
        std::_Exit(ranUnitTests ? 7 : 8);
      },
      ::testing::ExitedWithCode(7), "");
}

// The watchdog reads the data segment instead of walking the allocator's lists while
// that bound is within the limit; past it, the heap is counted as before.
TEST(MemoryLimitTest, TheDataSegmentBoundsTheHeap) {
  // 64 MiB, written with ones, gives the measurements below a known lower bound.
  std::vector<char> block(uint64_t{64} << 20, 1);
  const uint64_t heap = AllocatedHeapBytes();
  const uint64_t data = DataSegmentBytes();
  EXPECT_GE(heap, block.size());
  EXPECT_GE(data, heap);
  // A limit of 1 byte is surely exceeded by the bound, so this takes the path that counts the
  // heap.
  const uint64_t over = HeapBytesAgainst(1);
  EXPECT_GE(over, block.size());
  EXPECT_LE(over, DataSegmentBytes());
  // With a limit of 1 TiB the bound is enough, and the result must stay within the limit.
  EXPECT_LE(HeapBytesAgainst(uint64_t{1} << 40), uint64_t{1} << 40);
  EXPECT_EQ(block.back(), 1);
}

// Every analysis thread reserves a large stack, which the data segment counts whole:
// without them the bound stays within a limit that four such stacks alone exceed, and
// it still bounds the heap.
TEST(MemoryLimitTest, TheLargeStacksAreLeftOutOfTheBound) {
  // Other threads may already hold large stacks, so the test compares with this starting value and
  // not with 0.
  const std::size_t before = task::LargeStackBytes();
  // Declared outside the block because the threads read it until they end.
  std::atomic<bool> release{false};
  {
    std::vector<task::LargeStackThread> threads;
    for (int i = 0; i < 4; ++i) {
      threads.emplace_back([&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      });
    }
    // The four stacks must be counted while their threads are still waiting, or the subtraction
    // below would prove nothing.
    ASSERT_EQ(task::LargeStackBytes(), before + 4 * task::kLargeStackSize);
    const uint64_t data = DataSegmentBytes();
    ASSERT_GE(data, 4 * task::kLargeStackSize);
    const uint64_t limit = uint64_t{1} << 30;
    // Without the stacks the rest fits into 1 GiB, and the next check makes sure that not too much
    // was taken off: the rest still covers the heap.
    EXPECT_LE(data - task::LargeStackBytes(), limit);
    EXPECT_GE(data - task::LargeStackBytes(), AllocatedHeapBytes());
    EXPECT_LE(HeapBytesAgainst(limit), limit);
    // The threads loop until they see this, so it has to be set before the block ends and destroys
    // them.
    release = true;
  }
  EXPECT_EQ(task::LargeStackBytes(), before);
}

TEST(MemoryLimitTest, ZeroStartsNothing) {
  // A measurement would report 1 TiB, above any sensible limit, so a watchdog started by mistake
  // shows both in the counter and through the failing callback.
  std::atomic<int> measured{0};
  enforceMemoryLimit(0, [](Uint, Uint) { ADD_FAILURE() << "no watchdog expected"; },
                     [&](uint64_t) {
                       ++measured;
                       return uint64_t(1) << 40;
                     });
  // Gives such a watchdog time to measure; without the pause the counter would be read too early
  // to tell.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(measured.load(), 0);
}

TEST(MemoryLimitDeathTest, ExceedingTheLimitEndsTheProcessWithFive) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TemporaryDirectory tmp;
  // The measured size is 7 MiB and 5 bytes, reported as 7MB because the division drops the rest.
  // The measure is set before `Init`, which hands it to the watchdog. With no exploration to stop,
  // the first check ends the process with 5. Code 2 means that parsing failed, and 0 that ten
  // seconds passed without a check over the limit.
  EXPECT_EXIT(
      {
        Command root;
        root.memoryMeasure = [](uint64_t) { return uint64_t(7) * 1024 * 1024 + 5; };
        auto parsed = frame::ParseArgs(frame::RootOf(root), {"kelvatrix", "--share-path", tmp.Path(), "--memory-limit",
                                                             "1", "help"});
        if (parsed.Err) std::_Exit(2);
        (void)root.Init(parsed.Subcommand);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        (void)root.Close();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(5), "exceeded configured memory limit of 1MB with 7MB");
}

// During an exploration the limit stops it instead, so that what the run found is
// written; the run still ends with 5.
TEST(MemoryLimitDeathTest, DuringAnExplorationTheTestsAreWrittenBeforeTheEndWithFive) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TemporaryDirectory tmp;
  // The exploration is registered before `Init` starts the watchdog; otherwise the first check
  // would find nothing to cancel and exit at once. Cancelling ends the wait, the child prints its
  // line, and `Close` sees the counter above 0 and exits with 5. Code 3 means that no cancellation
  // came within five seconds. A single pattern covers the three messages, so their order is
  // checked too.
  EXPECT_EXIT(
      {
        Command root;
        root.memoryMeasure = [](uint64_t) { return uint64_t(7) * 1024 * 1024 + 5; };
        auto parsed = frame::ParseArgs(frame::RootOf(root), {"kelvatrix", "--share-path", tmp.Path(), "--memory-limit",
                                                             "1", "help"});
        if (parsed.Err) std::_Exit(2);
        task::ContextWithCancel exploration = generate::WithInterrupt(task::Background());
        (void)root.Init(parsed.Subcommand);
        if (!exploration.Ctx.Wait(std::chrono::seconds(5))) std::_Exit(3);
        std::fprintf(stderr, "wrote the tests\n");
        (void)root.Close();
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(5),
      "exceeded configured memory limit of 1MB with 7MB.*Stopping the analysis and writing the tests found so far.*"
      "wrote the tests");
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

// Command lines are outside input: any list of words parses or fails, never crashes.
TEST(RootCommandTest, RandomCommandLinesNeverCrash) {
  // Mixes valid words with edge cases: options without their value, a number too large for 64
  // bits, bytes that are not UTF-8, and `--=`, whose name is empty.
  const std::vector<std::string> vocabulary = {
      "--", "-", "-h", "-hh", "--help", "--help=x", "ut", "uts", "help", "lint", "--debug", "--debug=1",
      "--memory-limit", "--memory-limit=", "-1", "99999999999999999999999", "--test-style", "basic", "xml",
      "--language", "--workspace", "--workspace=", "=", "--=", "---", "main.go", "\xff\xfe", "--share-path",
      "--cache-path", "--output=json", "--version", "--version-revision", "--help-default", "-x"};
  TemporaryDirectory tmp;
  // The fixed seed gives the same command lines in every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> args{"kelvatrix"};
    // 0 to 6 words, so the empty command line is covered as well.
    std::size_t n = random() % 7;
    for (std::size_t i = 0; i < n; ++i) args.push_back(vocabulary[random() % vocabulary.size()]);
    Command root;
    root.Options.KelvatrixSharePath = tmp.Path();
    frame::Parser parser("kelvatrix");
    ASSERT_EQ(parser.AddGroup("General Options", "", root), nullptr);
    // The program name is left out, as the handler expects only the words after it.
    std::vector<std::string> words(args.begin() + 1, args.end());
    words = root.ArgumentHandler(parser, words);
    // An error returned by the parser is a valid outcome and is ignored; only an exception fails
    // the round, and then the words are printed.
    EXPECT_NO_THROW((void)parser.Parse(words)) << ::testing::PrintToString(args);
  }
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
