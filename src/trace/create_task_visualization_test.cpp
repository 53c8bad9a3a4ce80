/*
 * Runs CreateTaskVisualization from a trace on disk to the finished page and checks either the
 * JSON data inside the page or the error handed back. Most traces are built event by event in
 * memory; others are recorded by a Go program or taken from fixtures. Visualize writes the bytes,
 * runs the operation and reads the page back, and DataOf goes on to cut out the data.
 * ExpectInternal and ExpectCompound take errors apart by type, so that a test pins the named error
 * and its data as well as the text.
 */
#include "trace/create_task_visualization.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "encoding/json.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "pretty/pretty.h"
#include "trace/errors.h"
#include "trace/task.h"
#include "trace/trace_fixtures_test.h"
#include "trace/v2/trace_writer_test.h"

namespace kelvatrix::trace {
namespace {

using osutils::testing::TemporaryDirectory;
using v2::testing::TaskTrace;
using v2::testing::TraceWriter;

// Written is true if the page could be read back after the run, which lets a test show that a
// refused trace leaves no page behind.
struct Visualized {
  Error Err;
  bool Written = false;
  std::string Page;
};

Visualized Visualize(const TemporaryDirectory& dir, const std::string& traceBytes) {
  std::string trace = dir / "t.out";
  std::string page = dir / "t.html";
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so do not
  // compile in a function that returns one.
  EXPECT_EQ(osutils::WriteFileAtomically(trace, traceBytes, 0644), nullptr);
  Visualized v;
  v.Err = CreateTaskVisualization(trace, page);
  osutils::ReadFileResult read = osutils::ReadFile(page);
  v.Written = read.Err == nullptr;
  v.Page = read.Bytes;
  return v;
}

std::string DataOf(const std::string& traceBytes) {
  TemporaryDirectory dir;
  Visualized v = Visualize(dir, traceBytes);
  // The text after the check is evaluated only when the check fails, so a null error is not
  // dereferenced here.
  EXPECT_EQ(v.Err, nullptr) << v.Err->Text();
  return testing::PageData(v.Page);
}

TEST(CreateTaskVisualizationTest, ReadsTheTaskAndLogOfAGo122Trace) {
  TaskTrace t;
  // The events at 5 and 25 belong to no task and leave no trace in the data. StartTime 10 and
  // EndTime 40 come from Begin and End, while the log's own time, 20, is not kept.
  t.Other(5).Begin(1, 0, "task0", 10).Log(1, "key0", "0123456789abcdef", 20).Other(25).End(1, 40);
  EXPECT_EQ(DataOf(t.Bytes()), R"([
    {
        "TaskID": 1,
        "ParentID": 0,
        "Name": "task0",
        "StartTime": 10,
        "EndTime": 40,
        "Logs": {
            "key0": "0123456789abcdef"
        },
        "Children": null
    }
])");
}

TEST(CreateTaskVisualizationTest, NestsChildrenSortedByStartTimeBelowRootsSortedAlike) {
  TaskTrace t;
  // Task 1 has parent 0 and task 3 has the largest 64-bit value as parent; both become roots.
  // Tasks 3 and 4 are never ended, which must not be an error.
  t.Begin(1, 0, "outer", 0)
      .Begin(3, ~0ull, "second root", 5)
      .Begin(2, 1, "inner", 1000)
      .Begin(4, 1, "earlier id, later start", 2000)
      .Log(1, "b", "2", 2100)
      .Log(1, "a", "1", 2200)
      .Log(1, "a", "again", 2300)
      .End(2, 1001000)
      .End(1, 3000000);
  encoding::JSONArray parsed;
  std::vector<std::shared_ptr<Task>> roots;
  std::string data = DataOf(t.Bytes());
  ASSERT_EQ(encoding::JSONUnmarshal(data, &roots), nullptr) << data;
  // ASSERT, since the lines below index into the list and would read past its end if a root were
  // missing.
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->Name, "outer");
  EXPECT_EQ(roots[1]->Name, "second root");
  EXPECT_EQ(roots[1]->ParentID, ~0ull);
  // A task without an end event keeps an EndTime of 0.
  EXPECT_EQ(roots[1]->EndTime, 0);
  ASSERT_EQ(roots[0]->Children.size(), 2u);
  EXPECT_EQ(roots[0]->Children[0]->Name, "inner");
  // Task 2 starts at 1000 and task 4 at 2000, so task 4 comes second.
  EXPECT_EQ(roots[0]->Children[1]->TaskID, 4u);
  // Key a is logged at 2200 and again at 2300; the later text replaces the earlier one.
  EXPECT_EQ(roots[0]->Logs, (std::map<std::string, std::string>{{"a", "again"}, {"b", "2"}}));
  // Keys in field order, four spaces per level, null for no logs and no children.
  EXPECT_NE(data.find("\n                \"TaskID\": 2,\n                \"ParentID\": 1,\n"
                      "                \"Name\": \"inner\",\n                \"StartTime\": 1000,\n"
                      "                \"EndTime\": 1001000,\n                \"Logs\": null,\n"
                      "                \"Children\": null\n"),
            std::string::npos)
      << data;
}

TEST(CreateTaskVisualizationTest, WritesNullDataWhenThereIsNoTask) {
  // The first trace holds an event but no task, the second has nothing added to its writer. Both
  // must give null, not an empty list.
  EXPECT_EQ(DataOf(TaskTrace().Other(3).Bytes()), "null");
  EXPECT_EQ(DataOf(TraceWriter().Bytes()), "null");
}

TEST(CreateTaskVisualizationTest, KeepsAScriptEndInATaskNameInsideTheData) {
  TemporaryDirectory dir;
  Visualized v = Visualize(dir, TaskTrace().Begin(1, 0, "a</script><b>&", 1).Bytes());
  ASSERT_EQ(v.Err, nullptr);
  EXPECT_NE(testing::PageData(v.Page).find(R"("a\u003c/script\u003e\u003cb\u003e\u0026")"), std::string::npos);
  std::size_t ends = 0;
  for (std::size_t at = v.Page.find("</script>"); at != std::string::npos; at = v.Page.find("</script>", at + 1)) {
    ++ends;
  }
  EXPECT_EQ(ends, 2u);  // the library's element and the page's own script
  // A reverse search from position 0 can match only at the very start, so this checks the page's
  // first characters.
  EXPECT_EQ(v.Page.rfind("<!DOCTYPE html>", 0), 0u);
}

// The page of kNestedTasksProgram's trace: its tasks, logs and nesting as the program
// made them.
void ExpectNestedTasksPage(const std::string& trace) {
  ASSERT_FALSE(trace.empty());
  TemporaryDirectory dir;
  std::string page = dir / "page.html";
  // The trace is given by its path here, so the page goes to a directory of its own, whatever
  // directory holds the trace.
  ASSERT_EQ(CreateTaskVisualization(trace, page), nullptr);
  std::string data = testing::PageData(osutils::ReadFile(page).Bytes);
  std::vector<std::shared_ptr<Task>> roots;
  ASSERT_EQ(encoding::JSONUnmarshal(data, &roots), nullptr) << data;
  // Written as the writer writes it: keys in field order, null for none.
  EXPECT_EQ(encoding::JSONMarshalIndent(roots, "", "    ").bytes, data);
  ASSERT_EQ(roots.size(), 2u);
  const Task& outer = *roots[0];
  EXPECT_EQ(outer.Name, "outer task");
  EXPECT_EQ(outer.ParentID, 0u);
  EXPECT_EQ(outer.Logs, (std::map<std::string, std::string>{{"a-key", "replaced"}, {"b-key", "second"}}));
  ASSERT_EQ(outer.Children.size(), 2u);
  const Task& inner = *outer.Children[0];
  EXPECT_EQ(inner.Name, "inner");
  // Compared with the id read from the outer task, so the check does not depend on which ids the
  // recorded program was given.
  EXPECT_EQ(inner.ParentID, outer.TaskID);
  EXPECT_EQ(inner.Logs, (std::map<std::string, std::string>{{"k", "v"}}));
  EXPECT_TRUE(inner.Children.empty());
  EXPECT_EQ(outer.Children[1]->Name, "later");
  // The times of a recorded run are not known beforehand, so only their order is checked: outer
  // starts first, then inner, then later. Equal times pass, as two events may share a timestamp.
  EXPECT_LE(inner.StartTime, outer.Children[1]->StartTime);
  EXPECT_LE(outer.StartTime, inner.StartTime);
  EXPECT_LE(inner.EndTime, outer.EndTime);
  EXPECT_EQ(roots[1]->Name, "lone");
  EXPECT_GE(roots[1]->StartTime, outer.EndTime);
}

TEST(CreateTaskVisualizationTest, DrawsTheTasksOfATraceRecordedByGo121) {
  TemporaryDirectory dir;
  ExpectNestedTasksPage(testing::RecordNestedTasksTrace(dir));
}

TEST(CreateTaskVisualizationTest, DrawsTheTasksOfATraceRecordedByGo122) {
  ExpectNestedTasksPage(testing::NestedTasksTraceFixture("1.22"));
}

TEST(CreateTaskVisualizationTest, RefusesATraceOfALaterGoVersion) {
  TemporaryDirectory dir;
  Error err = CreateTaskVisualization(testing::NestedTasksTraceFixture("1.26"), dir / "page.html");
  ASSERT_NE(err, nullptr);
  EXPECT_TRUE(ContainsError(err, ErrReadTraceFile));
  // The message must also name the version it refused, so it is searched for in the full text,
  // around which the wrapping error puts its own words.
  EXPECT_NE(err->Text().find("unknown or unsupported trace version go 1.26"), std::string::npos) << err->Text();
}

TEST(CreateTaskVisualizationTest, WritesNullDataForAGo121TraceWithoutTasks) {
  TemporaryDirectory dir;
  std::string trace = testing::RecordTrace(dir, testing::kNoTasksProgram);
  ASSERT_FALSE(trace.empty());
  std::string page = dir / "page.html";
  ASSERT_EQ(CreateTaskVisualization(trace, page), nullptr);
  EXPECT_EQ(testing::PageData(osutils::ReadFile(page).Bytes), "null");
}

// The data of an internal error as text: each member of its list, texts quoted.
std::string DataText(const reflect::Any& data) {
  // As yields null when the value holds another type, so each member is tried as text and then as
  // an unsigned 64-bit number. A list of the text key and the number 7 becomes "key", 7; an id
  // stored in another integer type would come out as other and fail the comparison.
  const auto* list = data.As<std::vector<reflect::Any>>();
  if (!list) return "<not a list>";
  std::string out;
  for (const reflect::Any& member : *list) {
    if (!out.empty()) out += ", ";
    if (const auto* text = member.As<std::string>()) {
      out += "\"" + *text + "\"";
    } else if (const auto* id = member.As<std::uint64_t>()) {
      out += std::to_string(*id);
    } else {
      out += "<other>";
    }
  }
  return out;
}

void ExpectInternal(const Error& err, const Error& named, const std::string& data) {
  // Casting a null pointer yields null, so a run that wrongly succeeded stops at the next line
  // with the message "no error".
  auto* internal = dynamic_cast<const InternalError*>(err.get());
  ASSERT_NE(internal, nullptr) << (err ? err->Text() : "no error");
  EXPECT_EQ(internal->Err, named);
  EXPECT_EQ(DataText(internal->Data), data);
}

TEST(CreateTaskVisualizationTest, RefusesEventsOfTasksThatWereNeverCreated) {
  // Log data is the key followed by the task id, and parent data is the child's id followed by the
  // parent's. Id 0 counts as no task for a log, although it is accepted as the parent of a root.
  // In the second case task 1 exists, which does not help a log for task 7.
  struct Case {
    TaskTrace trace;
    Error named;
    std::string data;
  } cases[] = {
      {TaskTrace().Log(0, "key", "outside any task", 1), ErrLogWithoutTask, R"("key", 0)"},
      {TaskTrace().Begin(1, 0, "a", 1).Log(7, "key", "v", 2), ErrLogWithoutTask, R"("key", 7)"},
      {TaskTrace().End(5, 1), ErrTaskEndWithoutStart, "5"},
      {TaskTrace().Begin(2, 9, "orphan", 1), ErrParentTaskDoesNotExist, "2, 9"},
  };
  for (const Case& c : cases) {
    TemporaryDirectory dir;
    Visualized v = Visualize(dir, c.trace.Bytes());
    ExpectInternal(v.Err, c.named, c.data);
    // These errors arise while tasks are collected or arranged, before the output file is created.
    EXPECT_FALSE(v.Written);
  }
}

// The compound's current error, data and child text.
void ExpectCompound(const Error& err, const Error& current, const std::string& data, const std::string& child) {
  auto* compound = dynamic_cast<const CompoundError*>(err.get());
  ASSERT_NE(compound, nullptr) << (err ? err->Text() : "no error");
  EXPECT_EQ(compound->Current, current);
  // Data is compared as Go source, so a path is expected with its quotes; nil data is expected as
  // the empty text.
  EXPECT_EQ(compound->Data.IsNil() ? "" : pretty::GoSource(compound->Data, true, true), data);
  ASSERT_NE(compound->Child, nullptr);
  EXPECT_EQ(compound->Child->Text(), child);
}

TEST(CreateTaskVisualizationTest, WrapsUnreadableTracesAsNotReadable) {
  TemporaryDirectory dir;
  std::string missing = dir / "missing.out";
  ExpectCompound(CreateTaskVisualization(missing, dir / "t.html"), ErrReadTraceFile, "\"" + missing + "\"",
                 "open " + missing + ": no such file or directory");
  // The first header is one byte short: 13 characters and 2 zero bytes make 15 of 16. The second
  // has all 16 bytes but the wrong first word. Lengths are passed explicitly because a string
  // built from the bare literal would stop at its first zero byte. The last has a valid header and
  // fails only in the reader chosen by its version.
  struct Case {
    std::string bytes;
    std::string child;
  } cases[] = {
      {std::string("go 1.22 trace\0\0", 15), "failed to read header: read 15, err unexpected EOF"},
      {std::string("gone 1.22 trace\0", 16), "not a trace file"},
      {TraceWriter("go 1.23 trace").Bytes(), "unknown or unsupported trace version go 1.23"},
      {TraceWriter("go 1.21 trace").Bytes(), "trace is empty"},  // the old format's reader
  };
  for (const Case& c : cases) {
    TemporaryDirectory d;
    Visualized v = Visualize(d, c.bytes);
    ExpectCompound(v.Err, ErrReadTraceFile, "", c.child);
    EXPECT_FALSE(v.Written);
  }
}

TEST(CreateTaskVisualizationTest, HandsBackTheReadersErrorForABrokenGo122Trace) {
  std::string bytes = TaskTrace().Begin(1, 0, "cut", 1).Bytes();
  TemporaryDirectory dir;
  // Without its last two bytes, the batch announces 6 bytes of content and only 4 are left.
  Visualized v = Visualize(dir, bytes.substr(0, bytes.size() - 2));
  ASSERT_NE(v.Err, nullptr);
  EXPECT_EQ(v.Err->Text(), "failed to read full batch: read 4 but wanted 6");
  // The header was readable, so the new format's reader error comes back without the wrapper for
  // unreadable traces.
  EXPECT_FALSE(ContainsError(v.Err, ErrReadTraceFile));
}

TEST(CreateTaskVisualizationTest, ReportsAnOutputThatCannotBeCreatedOrWritten) {
  TemporaryDirectory dir;
  std::string trace = dir / "t.out";
  ASSERT_EQ(osutils::WriteFileAtomically(trace, TaskTrace().Begin(1, 0, "a", 1).Bytes(), 0644), nullptr);
  // Opening with creation makes the file but not its parent directories, so this fails at the
  // open.
  std::string unreachable = dir / "no/such/dir/t.html";
  ExpectCompound(CreateTaskVisualization(trace, unreachable), ErrCreateOutputFile, "\"" + unreachable + "\"",
                 "open " + unreachable + ": no such file or directory");
  // On Linux /dev/full opens normally and refuses writes for lack of space, which reaches the
  // write failure and its different named error.
  ExpectCompound(CreateTaskVisualization(trace, "/dev/full"), ErrCreateTaskVisualization, "",
                 "write /dev/full: no space left on device");
}

TEST(CreateTaskVisualizationTest, CreatesThePageWithMode0666BeforeTheUmask) {
  TemporaryDirectory dir;
  Visualized v = Visualize(dir, TaskTrace().Bytes());
  ASSERT_EQ(v.Err, nullptr);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "t.html").c_str(), &st), 0);
  // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the expected mode is 0644. The directory is new, which matters because the mode applies
  // only when the file is created.
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(CreateTaskVisualizationTest, RefusesTreesNestedBeyondTheDataWritersDepthWithoutCrashing) {
  TaskTrace t;
  constexpr std::uint64_t kDepth = 5000;
  // Each task's parent is the id before it: task 1 has parent 0 and is the root, and task 5000
  // lies 4999 levels below it.
  for (std::uint64_t id = 1; id <= kDepth; ++id) t.Begin(id, id - 1, "level", id);
  TemporaryDirectory dir;
  Visualized v = Visualize(dir, t.Bytes());
  auto* compound = dynamic_cast<const CompoundError*>(v.Err.get());
  ASSERT_NE(compound, nullptr) << (v.Err ? v.Err->Text() : "no error");
  // The depth must surface as an ordinary error of writing the page, not as an exhausted stack.
  EXPECT_EQ(compound->Current, ErrCreateTaskVisualization);
}

}  // namespace
}  // namespace kelvatrix::trace
