/*
 * Runs real programs such as sh, cat, env and z3 through the runner and checks the output, exit
 * status and error text that come back. The cases cover input and output pipes, time limits and
 * cancellation, what happens to processes the child leaves behind, and the environment, signals
 * and descriptors the child starts with. The default limit, PATH and descriptors 1 and 2 belong to
 * the whole process, so the fixture or a helper puts them back before the next test. Upper time
 * bounds are kept well below the sleeps they guard against, so a slow machine does not look like a
 * failure.
 */
#include "executil/run.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "executil/sigpipe.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::executil {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// "<nil>" stands for no error, so tables can expect success as a text like any other outcome.
std::string Text(const Error& e) { return e ? e->Text() : "<nil>"; }

// Each thread of this process is one entry under /proc/self/task; "." and ".." are the entries
// left out of the count.
int ThreadCount() {
  int n = 0;
  DIR* d = opendir("/proc/self/task");
  while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

// A joined thread can linger in /proc for a moment after join returns.
int ThreadCountSettled(int want) {
  int n = ThreadCount();
  // Waits at most 200 times 10 ms, about 2 s, and returns the last count whether or not it
  // settled, so a failing comparison shows the real number.
  for (int i = 0; i < 200 && n != want; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    n = ThreadCount();
  }
  return n;
}

// Runs `sleep 30` under `ctx` (absent: the default limit), which must end it within
// `limit` (far below the 30 s, so that a loaded machine cannot reach it).
RunResult RunLongSleep(const task::Context& ctx, Clock::duration limit) {
  Command cmd;
  cmd.Cmd = {"sleep", "30"};
  cmd.Context = ctx;
  auto start = Clock::now();
  RunResult r = executil::Run(cmd);
  // EXPECT and not ASSERT: ASSERT needs a function that returns void, and the caller still wants
  // the result of a slow run.
  EXPECT_LT(Clock::now() - start, limit);
  return r;
}

// Restores the runner's default limit and an environment variable after a test.
class RunTest : public ::testing::Test {
 protected:
  void SetUp() override { IgnoreSigpipe(); }
  void TearDown() override {
    SetDefaultExecTimeout(DefaultExecTimeout);
    // An empty savedPath_ means SetPath was not called, and PATH is then left alone.
    if (!savedPath_.empty()) setenv("PATH", savedPath_.c_str(), 1);
  }
  void SetPath(const std::string& p) {
    // Saved on the first call only, so a test that sets PATH twice still gets the original back.
    if (savedPath_.empty()) savedPath_ = std::getenv("PATH");
    setenv("PATH", p.c_str(), 1);
  }
  std::string savedPath_;
};

TEST_F(RunTest, SolverReadsStandardInput) {
  Command cmd;
  cmd.Cmd = {"z3", "-in"};
  // The reader reports end of file with its last bytes, upon which the runner closes the pipe; z3
  // then sees the end of its input and exits.
  cmd.Input = NewStringReader("(get-info :version)\n");
  cmd.Capture = true;
  RunResult r = executil::Run(cmd);
  ASSERT_EQ(r.Err, nullptr) << Text(r.Err);
  // The exact text ties this test to the z3 version installed on the machine.
  EXPECT_EQ(r.Result->StdOut, "(:version \"4.8.12\")\n");
  EXPECT_EQ(r.Result->ExitStatus, 0);
  EXPECT_TRUE(cmd.Context);  // the context used is written back
}

// 3 MiB is far more than a pipe holds, so cat blocks on its output while input is still being fed.
// The run ends only because the runner feeds and drains in the same poll loop. The default capture
// limit must also be at least 3 MiB, or only the tail would come back.
TEST_F(RunTest, LargeInputAndOutputDoNotDeadlock) {
  std::string data(3 << 20, 'x');
  // Breaks up the run of 'x' so that a lost or reordered chunk shows: index 0 gets 'a', index 97
  // gets 't' (97 % 26 = 19).
  for (std::size_t i = 0; i < data.size(); i += 97) data[i] = static_cast<char>('a' + i % 26);
  Command cmd;
  cmd.Cmd = {"cat"};
  cmd.Input = NewStringReader(data);
  cmd.Capture = true;
  RunResult r = executil::Run(cmd);
  ASSERT_EQ(r.Err, nullptr) << Text(r.Err);
  // Compared inside EXPECT_TRUE so that a failure does not print 3 MiB twice.
  EXPECT_TRUE(r.Result->StdOut == data);
}

TEST_F(RunTest, CapturedOutputKeepsTheTailWithinItsLimit) {
  Command cmd;
  cmd.Cmd = {"sh", "-c", "head -c 3000000 /dev/zero; printf end; printf err >&2"};
  cmd.Capture = true;
  cmd.MaxCapturedOutput = 1000;
  RunResult r = executil::Run(cmd);
  ASSERT_EQ(r.Err, nullptr);
  // The child writes 3,000,003 bytes; the last 1000 are 997 zero bytes and "end". While reading,
  // the buffer may grow past the limit before it is cut, and the trim after the loop brings it to
  // exactly 1000.
  EXPECT_EQ(r.Result->StdOut, std::string(997, '\0') + "end");
  // The limit counts for each stream by itself, so these 3 bytes stay whole.
  EXPECT_EQ(r.Result->StdErr, "err");
}

TEST_F(RunTest, ChildThatIgnoresItsInputIsNoError) {
  Command cmd;
  cmd.Cmd = {"true"};
  // 1 MiB does not fit into the pipe, so input is left over when the child exits. The runner then
  // either gets EPIPE, which it does not report, or sees the exit and closes the pipe. SIGPIPE
  // must be ignored, or the write would end this process.
  cmd.Input = NewStringReader(std::string(1 << 20, 'x'));
  RunResult r = executil::Run(cmd);
  EXPECT_EQ(r.Err, nullptr) << Text(r.Err);
}

TEST_F(RunTest, DefaultLimitKillsChildWithoutDeadline) {
  SetDefaultExecTimeout(300ms);
  RunResult r = RunLongSleep({}, 20s);
  ASSERT_NE(r.Result, nullptr);
  EXPECT_EQ(r.Result->ExitStatus, -1);
  EXPECT_TRUE(ContainsError(r.Err, ErrExecTimeout));
  EXPECT_FALSE(IsExitCodeError(r.Err));
  // Run compounds its timeout error with the child's own wait error, here the death by SIGKILL.
  // That is also why the status is -1 and the error is no exit code.
  EXPECT_EQ(Text(r.Err), "Compound error: execution had a timeout with nil\n\tsignal: killed");
}

TEST_F(RunTest, NegativeTimeoutMeansNoLimit) {
  SetDefaultExecTimeout(50ms);
  Command cmd;
  // Sleeps eight times the 50 ms default, so the run would be killed if the default were applied.
  cmd.Cmd = {"sleep", "0.4"};
  cmd.Timeout = NoTimeout;
  RunResult r = executil::Run(cmd);
  EXPECT_EQ(r.Err, nullptr) << Text(r.Err);
  // Without a limit Run adds no deadline, and the context it writes back is the plain background
  // one.
  EXPECT_FALSE(cmd.Context.Deadline().has_value());
}

TEST_F(RunTest, GivenContextAloneLimitsTheRun) {
  SetDefaultExecTimeout(50ms);  // must not apply: a context is given
  // Both runs share these 3 s: the first takes about 0.1 s, already twice the default limit, and
  // the second is killed when the rest is used up.
  auto [ctx, cancel] = task::WithTimeout(task::Background(), 3s);
  Command ok;
  ok.Cmd = {"sleep", "0.1"};
  ok.Context = ctx;
  EXPECT_EQ(executil::Run(ok).Err, nullptr);
  RunResult r = RunLongSleep(ctx, 20s);
  EXPECT_TRUE(ContainsError(r.Err, ErrExecTimeout));
  cancel();
}

TEST_F(RunTest, CancelledContextKillsAtOnce) {
  {
    auto [ctx, cancel] = task::WithCancel(task::Background());
    // Run does not look at the context before it starts the child, so the child is started and
    // then killed in the first pass of the loop. Hence there is a result, with status -1.
    cancel();
    RunResult r = RunLongSleep(ctx, 20s);
    EXPECT_TRUE(ContainsError(r.Err, ErrExecTimeout)) << Text(r.Err);
    EXPECT_EQ(r.Result->ExitStatus, -1);
  }
  {
    auto [ctx, cancel] = task::WithCancel(task::Background());
    // Cancels while the runner is already waiting. There is no deadline here to end that wait, so
    // the cancellation itself has to wake it. The thread is joined at the end of the block, before
    // the context goes away.
    std::jthread canceller([cancel = cancel] {
      std::this_thread::sleep_for(150ms);
      cancel();
    });
    RunResult r = RunLongSleep(ctx, 20s);
    EXPECT_TRUE(ContainsError(r.Err, ErrExecTimeout)) << Text(r.Err);
  }
}

TEST_F(RunTest, ExitStatusAndExitErrors) {
  struct Case {
    std::string script;
    bool ignore;
    int status;
    std::string err;
    // What IsExitCodeError must say: true only for a non-zero exit that is reported, false for a
    // death by signal and for no error.
    bool exitCode;
  };
  // A shell that sends itself TERM has no exit code, so its status is -1. Ignoring the exit error
  // drops the error but leaves the status: "exit 3" still gives 3, the signal still -1.
  const Case cases[] = {
      {"exit 0", false, 0, "<nil>", false},
      {"exit 3", false, 3, "exit status 3", true},
      {"exit 3", true, 3, "<nil>", false},
      {"kill -TERM $$", false, -1, "signal: terminated", false},
      {"kill -TERM $$", true, -1, "<nil>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Command cmd;
    cmd.Cmd = {"sh", "-c", c.script};
    cmd.IgnoreExitError = c.ignore;
    RunResult r = executil::Run(cmd);
    ASSERT_NE(r.Result, nullptr);
    EXPECT_EQ(r.Result->ExitStatus, c.status);
    EXPECT_EQ(Text(r.Err), c.err);
    EXPECT_EQ(IsExitCodeError(r.Err), c.exitCode);
    if (r.Err) {
      // Recognised through the error model's wrappers, and only for a real exit.
      Error wrapped = NewCompoundError(NewError("running the tests"), nullptr, NewInternalError(r.Err, "data"));
      EXPECT_EQ(IsExitCodeError(wrapped), c.exitCode);
    }
  }
}

TEST_F(RunTest, OutputModes) {
  struct Case {
    const char* name;
    bool capture, combine;
    std::string out, err;
  };
  // Combined output shares one pipe, so the lines keep the order in which they were written and
  // StdErr stays empty.
  const Case cases[] = {
      {"combined", false, true, "a\nb\nc\n", ""},
      {"separate", true, false, "a\nc\n", "b\n"},
      {"none", false, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Command cmd;
    // With neither mode set the child writes to this process's own streams, so it runs a command
    // that prints nothing.
    cmd.Cmd = {"sh", "-c", c.capture || c.combine ? "echo a; echo b >&2; echo c" : "true"};
    cmd.Capture = c.capture;
    cmd.CombineOutput = c.combine;
    RunResult r = executil::Run(cmd);
    ASSERT_EQ(r.Err, nullptr) << Text(r.Err);
    EXPECT_EQ(r.Result->StdOut, c.out);
    EXPECT_EQ(r.Result->StdErr, c.err);
  }
  // A failing command still returns its output and status next to the error.
  BufferResult b = RunToBuffer({"sh", "-c", "echo a; echo b >&2; exit 2"});
  EXPECT_EQ(b.Output, "a\nb\n");
  EXPECT_EQ(b.ExitStatus, 2);
  EXPECT_TRUE(IsExitCodeError(b.Err));
}

// Runs `cmd` with this process's standard output and error sent to files; returns
// what reached them.
std::pair<std::string, std::string> WithOwnStreamsCaptured(Command& cmd, RunResult& r) {
  // Text still buffered by this process would otherwise be flushed into the files after the
  // switch.
  std::fflush(stdout);
  std::fflush(stderr);
  std::string dir = testing::TempDir();
  // The process id keeps test processes that run at the same time from sharing files.
  std::string stem = dir + "/kvx-own-" + std::to_string(getpid());
  std::string outPath = stem + "-out", errPath = stem + "-err";
  int outFd = open(outPath.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
  int errFd = open(errPath.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
  int saved1 = dup(1), saved2 = dup(2);
  // The runner uses descriptors 1 and 2 of this process, either handing them to the child or
  // forwarding to them, so they must point at the files before Run.
  dup2(outFd, 1);
  dup2(errFd, 2);
  r = executil::Run(cmd);
  dup2(saved1, 1);
  dup2(saved2, 2);
  for (int fd : {outFd, errFd, saved1, saved2}) close(fd);
  auto slurp = [](const std::string& p) {
    std::ifstream f(p);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  std::pair<std::string, std::string> got{slurp(outPath), slurp(errPath)};
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return got;
}

TEST_F(RunTest, OutputForwardedToOwnStreams) {
  struct Case {
    const char* name;
    bool captureAndOutput, combine;
    std::string capOut, capErr, ownOut, ownErr;
  };
  // "forward only" gives the child our descriptors directly and captures nothing. In the combined
  // case both streams travel through one pipe that is forwarded to descriptor 1, so our standard
  // error gets nothing.
  const Case cases[] = {
      {"forward only", false, false, "", "", "a\nc\n", "b\n"},
      {"capture and output", true, false, "a\nc\n", "b\n", "a\nc\n", "b\n"},
      {"capture and output combined", true, true, "a\nb\nc\n", "", "a\nb\nc\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Command cmd;
    cmd.Cmd = {"sh", "-c", "echo a; echo b >&2; echo c"};
    cmd.CaptureAndOutput = c.captureAndOutput;
    cmd.CombineOutput = c.combine;
    RunResult r;
    auto [own, ownErr] = WithOwnStreamsCaptured(cmd, r);
    ASSERT_EQ(r.Err, nullptr) << Text(r.Err);
    EXPECT_EQ(r.Result->StdOut, c.capOut);
    EXPECT_EQ(r.Result->StdErr, c.capErr);
    EXPECT_EQ(own, c.ownOut);
    EXPECT_EQ(ownErr, c.ownErr);
  }
}

TEST_F(RunTest, EnvironmentReachesChildExactly) {
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const std::string path = std::getenv("PATH");
  struct Case {
    std::map<std::string, std::string> env;
    std::string want;
  };
  // The order is part of the check: HOME and PATH unless the command sets them, then
  // LIBC_FATAL_STDERR_, then the command's entries sorted by key. That is why HOME comes before
  // PATH in the last case although it is listed after it.
  const Case cases[] = {
      {{}, "HOME=" + home + "\nPATH=" + path + "\nLIBC_FATAL_STDERR_=1\n"},
      {{{"FOO", "bar"}}, "HOME=" + home + "\nPATH=" + path + "\nLIBC_FATAL_STDERR_=1\nFOO=bar\n"},
      // The child's PATH is the given one; `env` itself is still found in ours.
      {{{"PATH", "/nowhere"}, {"HOME", "/h"}}, "LIBC_FATAL_STDERR_=1\nHOME=/h\nPATH=/nowhere\n"},
  };
  for (const Case& c : cases) {
    Command cmd;
    // Run directly and not through a shell, which could add variables of its own to the listing.
    cmd.Cmd = {"env"};
    cmd.Env = c.env;
    cmd.Capture = true;
    RunResult r = executil::Run(cmd);
    ASSERT_EQ(r.Err, nullptr) << Text(r.Err);
    EXPECT_EQ(r.Result->StdOut, c.want);
  }

  setenv("KVX_RUN_TEST_PASS", "through", 1);
  Command pass;
  pass.Cmd = {"env"};
  pass.Env = {{"IGNORED", "1"}};
  // Passing the environment through replaces the whole construction: neither the command's Env nor
  // LIBC_FATAL_STDERR_ is added. The last check therefore needs this process to run without that
  // variable.
  pass.EnvPassThrough = true;
  pass.Capture = true;
  RunResult r = executil::Run(pass);
  unsetenv("KVX_RUN_TEST_PASS");
  ASSERT_EQ(r.Err, nullptr) << Text(r.Err);
  EXPECT_NE(r.Result->StdOut.find("KVX_RUN_TEST_PASS=through\n"), std::string::npos);
  EXPECT_EQ(r.Result->StdOut.find("IGNORED"), std::string::npos);
  EXPECT_EQ(r.Result->StdOut.find("LIBC_FATAL_STDERR_"), std::string::npos);
}

TEST_F(RunTest, WorkingDirectory) {
  Command cmd;
  cmd.Cmd = {"pwd"};
  cmd.Directory = "/usr";
  cmd.Capture = true;
  RunResult r = executil::Run(cmd);
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.Result->StdOut, "/usr\n");

  Command missing;
  missing.Cmd = {"pwd"};
  missing.Directory = "/nonexistent-kvx";
  r = executil::Run(missing);
  // The directory cannot be entered, so the program never starts and there is no result, only the
  // error.
  EXPECT_EQ(r.Result, nullptr);
  EXPECT_EQ(Text(r.Err), "chdir /nonexistent-kvx: no such file or directory");
}

TEST_F(RunTest, GrandchildHoldingOutputDoesNotOutlastDeadline) {
  Command cmd;
  // The shell exits at once, but the sleep stays in its group and holds the output pipe. The
  // runner reads on while the group has another member, until the deadline kills the group.
  cmd.Cmd = {"sh", "-c", "echo $$; sleep 30 & echo started"};
  cmd.Capture = true;
  cmd.Timeout = 400ms;
  auto start = Clock::now();
  RunResult r = executil::Run(cmd);
  EXPECT_LT(Clock::now() - start, 20s);
  EXPECT_TRUE(ContainsError(r.Err, ErrExecTimeout)) << Text(r.Err);
  ASSERT_NE(r.Result, nullptr);
  EXPECT_EQ(r.Result->ExitStatus, 0);  // the shell itself ended well
  // The first output line is the shell's pid, which is also the group id because the child leads
  // its own group.
  pid_t group = std::atoi(r.Result->StdOut.c_str());
  // Must hold before the id is negated below: kill with -1 addresses every process it may signal,
  // and with 0 our own group.
  ASSERT_GT(group, 1);
  EXPECT_NE(r.Result->StdOut.find("started\n"), std::string::npos);
  // The whole group was killed: the sleeping grandchild is gone once reaped.
  bool gone = false;
  // Signal 0 only probes. ESRCH means the group has no member left, not even an unreaped one,
  // which can take a moment, so this waits up to about 10 s.
  for (int i = 0; i < 1000 && !gone; ++i) {
    gone = kill(-group, 0) != 0 && errno == ESRCH;
    if (!gone) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(gone);
}

// Without a time limit, a grandchild in the group that holds the output would hold the
// run for as long as it lives; with a drain after the exit it is ended instead.
TEST_F(RunTest, DrainAfterExitEndsTheGroupThatHoldsTheOutput) {
  Command cmd;
  cmd.Cmd = {"sh", "-c", "echo $$; (sleep 301 &); echo done"};
  cmd.Capture = true;
  cmd.Timeout = NoTimeout;
  cmd.DrainAfterExit = 500ms;
  auto start = Clock::now();
  RunResult r = executil::Run(cmd);
  EXPECT_LT(Clock::now() - start, 60s);
  // The kill at the end of the drain is not a timeout: the runner does not mark the run as killed,
  // so the shell's exit status 0 gives no error.
  EXPECT_EQ(r.Err, nullptr) << Text(r.Err);
  ASSERT_NE(r.Result, nullptr);
  EXPECT_NE(r.Result->StdOut.find("done\n"), std::string::npos);
  pid_t group = std::atoi(r.Result->StdOut.c_str());
  ASSERT_GT(group, 1);
  bool gone = false;
  for (int i = 0; i < 1000 && !gone; ++i) {
    gone = kill(-group, 0) != 0 && errno == ESRCH;
    if (!gone) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(gone);
}

TEST_F(RunTest, GrandchildOutsideTheGroupDoesNotHoldASuccessfulRun) {
  Command cmd;
  // setsid takes the sleep out of the child's group while it still holds the output pipe. Once the
  // group is empty and the 200 ms grace has passed, the runner stops reading; the sleep itself is
  // not killed.
  cmd.Cmd = {"sh", "-c", "setsid sleep 60 & echo started"};
  cmd.Capture = true;
  cmd.Timeout = 90s;
  auto start = Clock::now();
  RunResult r = executil::Run(cmd);
  // Below both the 60 s sleep and the 90 s timeout, so neither of them can be what ended the run.
  EXPECT_LT(Clock::now() - start, 30s);
  EXPECT_EQ(r.Err, nullptr) << Text(r.Err);
  ASSERT_NE(r.Result, nullptr);
  EXPECT_EQ(r.Result->StdOut, "started\n");
}

TEST_F(RunTest, ChildStartsClean) {
  // A descriptor opened without close-on-exec, a blocked signal and the ignored
  // SIGPIPE of this program must not reach the child.
  int leaked = open("/dev/null", O_RDONLY);
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &block, &old);
  Command cmd;
  // Prints four lines: the shell's open descriptors, its blocked signals, its ignored signals, and
  // fields 1 and 5 of its stat, the pid and the process group.
  cmd.Cmd = {"sh", "-c",
             // The shell blocks signals while it starts a command, so its status
             // is read by a builtin, never by a child racing that window.
             "ls -m /proc/$$/fd; "
             "while IFS= read -r l; do case $l in SigBlk*|SigIgn*) echo \"$l\";; esac; done </proc/$$/status; "
             "cut -d' ' -f1,5 /proc/$$/stat"};
  cmd.Capture = true;
  RunResult r = executil::Run(cmd);
  // Restored before the first ASSERT, which may leave the test early and would keep SIGUSR1
  // blocked for the tests that follow.
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  close(leaked);
  ASSERT_EQ(r.Err, nullptr) << Text(r.Err);
  std::istringstream lines(r.Result->StdOut);
  std::string fds, blk, ign, stat;
  std::getline(lines, fds);
  std::getline(lines, blk);
  std::getline(lines, ign);
  std::getline(lines, stat);
  EXPECT_EQ(fds, "0, 1, 2");
  EXPECT_EQ(blk, "SigBlk:\t0000000000000000");
  // The mask is hexadecimal with signal n at bit n - 1; SIGPIPE is 13, so bit 12 (0x1000) must be
  // clear.
  EXPECT_EQ(std::stoull(ign.substr(ign.find('\t') + 1), nullptr, 16) & (1ULL << (SIGPIPE - 1)), 0u) << ign;
  auto space = stat.find(' ');
  EXPECT_EQ(stat.substr(0, space), stat.substr(space + 1)) << "the child leads its own process group";
}

TEST_F(RunTest, KillingTheParentTerminatesTheChild) {
  std::string mark = testing::TempDir() + "/kvx-pdeathsig-" + std::to_string(getpid());
  std::filesystem::remove(mark);
  std::string ready = mark + ".ready";
  std::filesystem::remove(ready);
  pid_t parent = fork();
  ASSERT_GE(parent, 0);
  // The forked process plays the runner that gets killed, and this process watches from outside.
  if (parent == 0) {
    Command cmd;
    // The ready file is touched after the trap is set, so the signal cannot come too early. The
    // sleep runs in the background with `wait` because a shell puts off a trap until its
    // foreground command ends; `kill $!` then removes the sleep.
    cmd.Cmd = {"sh", "-c", "trap 'echo term > " + mark + "; kill $!; exit 0' TERM; sleep 30 & touch " + ready +
                               "; wait"};
    cmd.Timeout = NoTimeout;
    executil::Run(cmd);
    // _exit keeps the forked copy from running the test program's exit handlers.
    _exit(0);
  }
  for (int i = 0; i < 500 && !std::filesystem::exists(ready); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(std::filesystem::exists(ready));
  // SIGKILL leaves the runner no chance to act, so the TERM that writes the mark has to reach the
  // child without its help.
  kill(parent, SIGKILL);
  waitpid(parent, nullptr, 0);
  for (int i = 0; i < 500 && !std::filesystem::exists(mark); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(std::filesystem::exists(mark));
  std::filesystem::remove(mark);
  std::filesystem::remove(ready);
}

// Covers both ends of a run's own deadline: given up early because `true` exits first, and reached
// after 100 ms by the sleep.
TEST_F(RunTest, NoThreadLeftBehind) {
  const int before = ThreadCount();
  Command timed;
  timed.Cmd = {"true"};
  timed.Timeout = 10s;
  EXPECT_EQ(executil::Run(timed).Err, nullptr);
  EXPECT_EQ(ThreadCountSettled(before), before);
  Command killed;
  killed.Cmd = {"sleep", "30"};
  killed.Timeout = 100ms;
  EXPECT_TRUE(ContainsError(executil::Run(killed).Err, ErrExecTimeout));
  EXPECT_EQ(ThreadCountSettled(before), before);
}

TEST_F(RunTest, ConcurrentRuns) {
  std::vector<std::jthread> threads;
  std::atomic<int> good{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) {
        Command cmd;
        // cat ends only when no process holds the write end of its input any more, so a pipe
        // leaked into another thread's child would stall it.
        cmd.Cmd = {"sh", "-c", "cat; echo " + std::to_string(t)};
        cmd.Input = NewStringReader("in" + std::to_string(i) + "\n");
        cmd.Capture = true;
        RunResult r = executil::Run(cmd);
        if (!r.Err && r.Result->StdOut == "in" + std::to_string(i) + "\n" + std::to_string(t) + "\n") ++good;
      }
    });
  }
  // Joins the threads, so all 8 * 5 = 40 runs are counted before the check.
  threads.clear();
  EXPECT_EQ(good, 40);
}

TEST_F(RunTest, BadCommands) {
  Command empty;
  RunResult r = executil::Run(empty);
  EXPECT_EQ(r.Result, nullptr);
  EXPECT_EQ(r.Err, ErrNoCmd);

  Command missing;
  missing.Cmd = {"kvx-no-such-program"};
  r = executil::Run(missing);
  EXPECT_EQ(r.Result, nullptr);
  EXPECT_TRUE(ContainsError(r.Err, ErrNotFound));
  EXPECT_EQ(Text(r.Err), "exec: \"kvx-no-such-program\": executable file not found in $PATH");

  // A second run would find its context ended and report a timeout.
  Command twice;
  twice.Cmd = {"true"};
  twice.Timeout = std::chrono::milliseconds(10000);
  EXPECT_EQ(executil::Run(twice).Err, nullptr);
  r = executil::Run(twice);
  EXPECT_EQ(r.Result, nullptr);
  EXPECT_EQ(r.Err, ErrCommandReused);
}

TEST_F(RunTest, ProgramFoundOnlyThroughRelativePathEntry) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(testing::TempDir()) / ("kvx-dot-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path prog = dir / "kvx-dot-probe";
  // The temporary stream closes the file at the end of the statement; a file still open for
  // writing may be refused for execution.
  std::ofstream(prog) << "#!/bin/sh\necho probe\n";
  fs::permissions(prog, fs::perms::owner_all);
  const std::string relative = fs::relative(dir).string();
  ASSERT_FALSE(relative.empty());
  ASSERT_NE(relative[0], '/');
  // Put in front, so the search meets the relative entry first.
  SetPath(relative + ":" + std::getenv("PATH"));

  Command refused;
  refused.Cmd = {"kvx-dot-probe"};
  RunResult r = executil::Run(refused);
  EXPECT_EQ(r.Result, nullptr);
  EXPECT_TRUE(ContainsError(r.Err, ErrDot));
  EXPECT_EQ(Text(r.Err), "exec: \"kvx-dot-probe\": cannot run executable found relative to current directory");

  // Accepted on request, and run from elsewhere it is still the same program.
  Command allowed;
  allowed.Cmd = {"kvx-dot-probe"};
  allowed.IgnoreDotError = true;
  allowed.Directory = "/";
  allowed.Capture = true;
  r = executil::Run(allowed);
  ASSERT_EQ(r.Err, nullptr) << Text(r.Err);
  EXPECT_EQ(r.Result->StdOut, "probe\n");

  // An absolute entry that holds the program wins over the relative one.
  SetPath(relative + ":" + dir.string());
  // PATH now has no system directories. The script runs all the same, since its interpreter is
  // named by an absolute path and echo is a shell builtin.
  Command absolute;
  absolute.Cmd = {"kvx-dot-probe"};
  absolute.Capture = true;
  r = executil::Run(absolute);
  ASSERT_EQ(r.Err, nullptr) << Text(r.Err);
  fs::remove_all(dir);
}

TEST_F(RunTest, ResourceUsageAndText) {
  Command cmd;
  cmd.Cmd = {"sh", "-c", "echo out; echo err >&2"};
  cmd.Capture = true;
  cmd.CollectResourceUsage = true;
  RunResult r = executil::Run(cmd);
  ASSERT_EQ(r.Err, nullptr);
  ASSERT_TRUE(r.Result->ResourceUsage.has_value());
  EXPECT_GT(r.Result->ResourceUsage->WallTime.count(), 0);
  EXPECT_GT(r.Result->ResourceUsage->MemoryUsage, 0);
  std::string text = r.Result->String();
  // Only the start is compared, because the measured times and memory differ from run to run.
  EXPECT_TRUE(text.starts_with("ExecutionResult{StdOut:\"out\\n\", StdErr:\"err\\n\", ExitStatus:0, "
                               "ResourceUsage{WallTime:"))
      << text;

  // Empty streams and absent usage are left out of the text, while the exit status is printed even
  // when 0.
  EXPECT_EQ(ExecutionResult{}.String(), "ExecutionResult{ExitStatus:0}");
  // Checks the escaped quote and the units: 1500 ms prints as 1.5s, and 123 us with the micro
  // sign, bytes C2 B5 in UTF-8.
  ExecutionResult full{"a\"", "", -1, ResourceUsage{1500ms, 123us, std::chrono::nanoseconds(0), 42}};
  EXPECT_EQ(full.String(),
            "ExecutionResult{StdOut:\"a\\\"\", ExitStatus:-1, ResourceUsage{WallTime:1.5s, "
            "CPUTimeUser:123\xC2\xB5s, CPUTimeSystem:0s, MemoryUsage:42}}");
}

TEST_F(RunTest, SandboxProfileSetsDirectoryAndEnvironment) {
  auto profile = NewSandboxProfile();
  profile->Directory = "/usr";
  profile->Env = {{"ONLY", "this"}};
  Command cmd;
  cmd.Cmd = {"sh", "-c", "pwd; echo $ONLY $KEPT"};
  cmd.Env = {{"KEPT", "no"}};
  cmd.Capture = true;
  RunResult r = RunSandboxed(*profile, cmd);
  ASSERT_EQ(r.Err, nullptr) << Text(r.Err);
  // The profile's Env replaces the command's instead of merging with it, so $KEPT is unset and
  // expands to nothing.
  EXPECT_EQ(r.Result->StdOut, "/usr\nthis\n");
}

}  // namespace
}  // namespace kelvatrix::executil
