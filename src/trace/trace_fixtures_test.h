#pragma once
// Test support for the task trees: traces recorded by the installed Go (1.19) and the
// data inside a written page.

#include <gtest/gtest.h>

#include <string>

#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::trace::testing {

/// A program that records nested tasks with logs and a region, and a task of its own.
inline constexpr std::string_view kNestedTasksProgram = R"go(package main

import (
	"context"
	"os"
	"runtime/trace"
)

func main() {
	f, err := os.Create(os.Args[1])
	if err != nil {
		panic(err)
	}
	if err := trace.Start(f); err != nil {
		panic(err)
	}
	ctx, outer := trace.NewTask(context.Background(), "outer task")
	trace.Log(ctx, "b-key", "second")
	trace.Log(ctx, "a-key", "first")
	trace.Log(ctx, "a-key", "replaced")
	inner, task := trace.NewTask(ctx, "inner")
	trace.WithRegion(inner, "region", func() { trace.Log(inner, "k", "v") })
	task.End()
	_, later := trace.NewTask(ctx, "later")
	later.End()
	outer.End()
	_, lone := trace.NewTask(context.Background(), "lone")
	lone.End()
	trace.Stop()
	if err := f.Close(); err != nil {
		panic(err)
	}
}
)go";

/// A program that records a trace without tasks (a log outside any task would fail).
inline constexpr std::string_view kNoTasksProgram = R"go(package main

import (
	"os"
	"runtime/trace"
)

func main() {
	f, err := os.Create(os.Args[1])
	if err != nil {
		panic(err)
	}
	if err := trace.Start(f); err != nil {
		panic(err)
	}
	trace.Stop()
	if err := f.Close(); err != nil {
		panic(err)
	}
}
)go";

/// Records the trace of `program` with the installed Go into `dir`; the path of the
/// trace, or empty (with a test failure) when Go could not run it.
inline std::string RecordTrace(const osutils::testing::TemporaryDirectory& dir, std::string_view program) {
  std::string source = dir / "main.go";
  std::string trace = dir / "recorded.trace";
  if (Error err = osutils::WriteFileAtomically(source, program, 0644)) {
    ADD_FAILURE() << err->Text();
    return "";
  }
  using osutils::testing::ShellQuote;
  auto run = osutils::testing::RunShell("cd " + ShellQuote(dir.Path()) + " && GO111MODULE=off go run main.go " +
                                        ShellQuote(trace) + " 2>&1");
  if (run.Status != 0) {
    ADD_FAILURE() << "go run: " << run.Output;
    return "";
  }
  return trace;
}

inline std::string RecordNestedTasksTrace(const osutils::testing::TemporaryDirectory& dir) {
  return RecordTrace(dir, kNestedTasksProgram);
}

/// The JSON between the page's data assignment and the end of its statement.
inline std::string PageData(const std::string& page) {
  constexpr std::string_view start = "const treeData = ";
  std::size_t from = page.find(start);
  if (from == std::string::npos) return "<no data>";
  from += start.size();
  std::size_t to = page.find(";\n", from);
  return page.substr(from, to - from);
}

}  // namespace kelvatrix::trace::testing
