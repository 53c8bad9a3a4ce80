// Traces of the old format that Go 1.21 programs write (and one Go 1.19 wrote), read by
// this reader and by Go 1.21's `go tool trace -d`.

#include <algorithm>
#include <fstream>
#include <sstream>

#include "osutils/temporary_directory_test.h"
#include "trace/internal/parse.h"
#include "trace/internal/trace_builder_test.h"
#include "trace/trace_fixtures_test.h"

namespace kelvatrix::trace::internal {
namespace {

using osutils::testing::RunShell;
using osutils::testing::ShellQuote;
using osutils::testing::TemporaryDirectory;

// Record changes into a temporary directory before it runs go, so KVX_SOURCE_DIR has to be an
// absolute path for these names to hold there.
std::string TestdataPath(const std::string& name) {
  return std::string(KVX_SOURCE_DIR) + "/src/trace/internal/testdata/" + name;
}

// A final newline adds no empty line, and empty text gives no lines at all.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Go 1.19 still calls the stop-the-world events by their older names.
std::string RenameGo119(std::string line) {
  // The spaces around each name make it match as a whole word: "5 GCSTWStart p=0" becomes "5
  // STWStart p=0", while a line with neither name is returned unchanged.
  for (const auto& [old, now] : {std::pair<std::string, std::string>{" GCSTWStart ", " STWStart "},
                                 {" GCSTWDone ", " STWDone "}}) {
    if (auto at = line.find(old); at != std::string::npos) line.replace(at, old.size(), now);
  }
  return line;
}

// The line must begin with its time; std::stoll throws on anything that is not a number.
std::int64_t TimeOf(const std::string& line) { return std::stoll(line.substr(0, line.find(' '))); }

// Takes the first " g=", which is the event's own goroutine; arguments may hold another one later,
// as in "195 CPUSample p=4 g=9 off=28 ts=0 p=4 g=9". The result keeps the prefix, here " g=9". A
// line without the field makes substr throw.
std::string GoroutineOf(const std::string& line) {
  auto at = line.find(" g=");
  return line.substr(at, line.find(' ', at + 1) - at);
}

// Within runs of equal times the order is not binding: such runs are sorted.
void SortTies(std::vector<std::string>& lines) {
  // Only neighbours are compared, so the lines must already be in time order. With times 0, 7, 7,
  // 9 only the middle two are sorted.
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t j = i + 1;
    while (j < lines.size() && TimeOf(lines[j]) == TimeOf(lines[i])) ++j;
    std::sort(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.begin() + static_cast<std::ptrdiff_t>(j));
    i = j;
  }
}

// Compares the events per goroutine in order and per timestamp as multisets.
void ExpectSameEvents(std::vector<std::string> ours, std::vector<std::string> theirs) {
  // A failed ASSERT leaves this function only, not the calling test.
  ASSERT_EQ(ours.size(), theirs.size());
  std::map<std::string, std::vector<std::string>> oursByG, theirsByG;
  for (const auto& l : ours) oursByG[GoroutineOf(l)].push_back(l);
  for (const auto& l : theirs) theirsByG[GoroutineOf(l)].push_back(l);
  // With equal group counts, a goroutine found on one side only shows up below: the lookup in
  // theirsByG then creates an empty list, which cannot equal a group that has at least one line.
  ASSERT_EQ(oursByG.size(), theirsByG.size());
  for (auto& [g, lines] : oursByG) {
    SortTies(lines);
    SortTies(theirsByG[g]);
    ASSERT_EQ(lines, theirsByG[g]) << "goroutine" << g;
  }
  // The groups say nothing about how goroutines interleave, so the whole lists are compared as
  // well.
  SortTies(ours);
  SortTies(theirs);
  for (std::size_t i = 0; i < ours.size(); ++i) ASSERT_EQ(ours[i], theirs[i]) << "line " << i;
}

class GoTraceTest : public ::testing::Test {
 protected:
  // Runs once for the suite. Without a go command both pointers stay null; dir_ is set last, so a
  // non-null dir_ means that go_ is set too.
  static void SetUpTestSuite() {
    if (RunShell("go version >/dev/null 2>&1 && echo yes").Output != "yes\n") return;
    go_ = new std::string(trace::testing::GoToolchainBin(trace::testing::kOldFormatToolchain) + "/go");
    dir_ = new TemporaryDirectory();
  }
  // The pointers return to null so that a repeated run of the suite in the same process starts
  // from a clean state; deleting null does nothing.
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
    delete go_;
    go_ = nullptr;
  }
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the helpers below may dereference dir_
    // and go_ unchecked.
    if (!dir_) GTEST_SKIP() << "no go command";
  }

  // Runs testdata/<program>.go with the trace path (and `extra`) as arguments.
  static std::string Record(const std::string& program, const std::string& extra = "") {
    std::string trace = *dir_ / (program + ".trace");
    // GOTOOLCHAIN=local keeps the go command from switching to another toolchain, whose trace
    // format could differ. `extra` goes into the shell command as it stands, so the caller must
    // quote it.
    std::string cmd = "cd " + ShellQuote(dir_->Path()) + " && GO111MODULE=off GOTOOLCHAIN=local " + ShellQuote(*go_) +
                      " run " +
                      ShellQuote(TestdataPath(program + ".go")) + " " + ShellQuote(trace) + " " +
                      extra + " 2>&1";
    auto r = RunShell(cmd);
    // ASSERT cannot be used in a function that returns a value, so after a failed run the caller
    // still gets the path and goes on.
    EXPECT_EQ(r.Status, 0) << r.Output;
    return trace;
  }

  // The events `go tool trace -d` prints, or its error text with an exit status.
  struct GoOutput {
    std::vector<std::string> lines;
    int status = 0;
    std::string err;
  };
  static GoOutput GoLines(const std::string& trace) {
    const std::string errFile = *dir_ / "go-trace.err";
    // Error output goes to a file of its own, so that messages cannot be taken for event lines;
    // each call overwrites that file.
    auto r = RunShell("GOTOOLCHAIN=local " + ShellQuote(*go_) + " tool trace -d " + ShellQuote(trace) + " 2>" +
                      ShellQuote(errFile));
    GoOutput out;
    out.status = r.Status;
    out.lines = SplitLines(r.Output);
    for (auto& l : out.lines) l = RenameGo119(l);
    std::ifstream err(errFile);
    out.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return out;
  }

  static ParseResult ParseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Parse(in);
  }

  static std::vector<std::string> OurLines(const ParseResult& r) {
    std::vector<std::string> lines;
    for (const Event& ev : r.Events) lines.push_back(ev.String());
    return lines;
  }

  // Go's exit status decides what is expected: on failure our parser has to refuse the trace as
  // well, on success both event lists have to agree.
  static void ExpectAsGo(const std::string& trace) {
    ParseResult r = ParseFile(trace);
    GoOutput go = GoLines(trace);
    if (go.status != 0) {
      // A machine whose processors' clocks disagree may write a trace that neither
      // reader accepts; then both must say so alike.
      ASSERT_TRUE(r.Err) << go.err;
      // Go's output may wrap the reason in words of its own, so our text only has to occur
      // somewhere in it.
      EXPECT_NE(go.err.find(r.Err->Text()), std::string::npos) << go.err;
      GTEST_SKIP() << "the trace is refused by both readers: " << r.Err->Text();
    }
    ASSERT_FALSE(r.Err) << r.Err->Text();
    ExpectSameEvents(OurLines(r), go.lines);
  }

  static TemporaryDirectory* dir_;
  static std::string* go_;  // the go of the old format's last release
};

TemporaryDirectory* GoTraceTest::dir_ = nullptr;
std::string* GoTraceTest::go_ = nullptr;

TEST_F(GoTraceTest, TasksRegionsAndLogs) { ExpectAsGo(Record("tasks")); }

TEST_F(GoTraceTest, GarbageHeavyProgram) { ExpectAsGo(Record("garbage")); }

TEST_F(GoTraceTest, SystemCallsAndNetwork) { ExpectAsGo(Record("syscalls")); }

TEST_F(GoTraceTest, CpuSamples) {
  std::string trace = Record("cpuprofile", ShellQuote(*dir_ / "cpu.prof"));
  ParseResult r = ParseFile(trace);
  ASSERT_FALSE(r.Err) << r.Err->Text();
  // Matching output alone would also pass for a trace without samples, so their presence is
  // checked first.
  EXPECT_TRUE(std::any_of(r.Events.begin(), r.Events.end(),
                          [](const Event& ev) { return ev.Type == EvCPUSample; }));
  ExpectAsGo(trace);
}

// Nothing is recorded here, but the go command is still needed to print the trace.
TEST_F(GoTraceTest, RecordedFixture) { ExpectAsGo(TestdataPath("tasks.trace")); }

// Go 1.21 wrote the same records, but named the stop-the-world reasons by its own table.
TEST(PatchedTraceTest, A119TraceReadAs121UsesTheNewReasons) {
  // Outside the GoTraceTest fixture, so this runs on machines without go as well.
  std::ifstream in(TestdataPath("tasks.trace"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Makes sure that bytes 5 and 6 are the minor version's digits, "19", before they are
  // overwritten with "21".
  ASSERT_EQ(bytes.substr(0, 8), "go 1.19 ");
  ParseResult old = testing::ParseBytes(bytes);
  ASSERT_FALSE(old.Err) << old.Err->Text();
  bytes[5] = '2';
  bytes[6] = '1';
  ParseResult now = testing::ParseBytes(bytes);
  ASSERT_FALSE(now.Err) << now.Err->Text();
  ASSERT_EQ(old.Events.size(), now.Events.size());
  int stw = 0;
  for (std::size_t i = 0; i < now.Events.size(); ++i) {
    const Event& a = old.Events[i];
    const Event& b = now.Events[i];
    if (b.Type != EvSTWStart) {
      EXPECT_EQ(a.String(), b.String());
      continue;
    }
    ++stw;
    // Both tables are indexed by the kind and cover 0 and 1 only, hence the bound check before
    // their use. Kind 1, for example, turns from "sweep termination" into "GC mark termination".
    const char* const before[] = {"mark termination", "sweep termination"};
    const char* const after[] = {"unknown", "GC mark termination"};
    ASSERT_LT(b.Args[0], 2u);
    EXPECT_EQ(a.SArgs.at(0), before[b.Args[0]]);
    EXPECT_EQ(b.SArgs.at(0), after[b.Args[0]]);
  }
  // Without this count the test would pass even if no stop-the-world event had been compared.
  EXPECT_EQ(stw, 2);
}

}  // namespace
}  // namespace kelvatrix::trace::internal
