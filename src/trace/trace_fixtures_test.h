#pragma once
// Test support for the task trees: traces recorded by real Go releases (live, by a
// toolchain the module proxy serves, or kept as fixtures) and the data inside a
// written page.

#include <gtest/gtest.h>

#include <string>

#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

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

/// The last Go release that writes the old trace format (Go 1.5 to 1.21).
inline constexpr std::string_view kOldFormatToolchain = "go1.21.13";

/// The bin directory of a Go toolchain the module proxy serves ("go1.21.13"), fetched
/// into the module cache on first use; empty (with a test failure) when it cannot be.
/// GOTOOLCHAIN has no effect in GOPATH mode, so GOPATH programs run its go directly.
inline std::string GoToolchainBin(std::string_view toolchain) {
  auto run = osutils::testing::RunShell("cd / && GO111MODULE=on GOFLAGS= GOTOOLCHAIN=" + std::string(toolchain) +
                                        " go env GOROOT 2>&1");
  std::string root = run.Output.substr(0, run.Output.find('\n'));
  if (run.Status != 0 || root.empty()) {
    ADD_FAILURE() << "toolchain " << toolchain << ": " << run.Output;
    return "";
  }
  return root + "/bin";
}

/// Records the trace of `program` with the Go toolchain `toolchain` into `dir`; the
/// path of the trace, or empty (with a test failure) when Go could not run it.
inline std::string RecordTrace(const osutils::testing::TemporaryDirectory& dir, std::string_view program,
                               std::string_view toolchain = kOldFormatToolchain) {
  std::string source = dir / "main.go";
  std::string trace = dir / "recorded.trace";
  if (Error err = osutils::WriteFileAtomically(source, program, 0644)) {
    ADD_FAILURE() << err->Text();
    return "";
  }
  std::string bin = GoToolchainBin(toolchain);
  if (bin.empty()) return "";
  using osutils::testing::ShellQuote;
  auto run = osutils::testing::RunShell("cd " + ShellQuote(dir.Path()) + " && GO111MODULE=off GOTOOLCHAIN=local " +
                                        ShellQuote(bin + "/go") + " run main.go " + ShellQuote(trace) + " 2>&1");
  if (run.Status != 0) {
    ADD_FAILURE() << "go run: " << run.Output;
    return "";
  }
  return trace;
}

inline std::string RecordNestedTasksTrace(const osutils::testing::TemporaryDirectory& dir) {
  return RecordTrace(dir, kNestedTasksProgram);
}

/// kNestedTasksProgram's trace as Go 1.22 and Go 1.26 recorded it ("go1.22.12",
/// "go1.26.8"): the first version of the newer format, and a later one.
inline std::string NestedTasksTraceFixture(std::string_view version) {
  return std::string(KVX_SOURCE_DIR) + "/src/trace/testdata/go" + std::string(version) + "-nested-tasks.trace";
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
