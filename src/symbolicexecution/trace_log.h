#pragma once
// `TraceLog`: for diagnosing an exploration, one JSON record per line for each event in
// the life of a path, written to the file that KELVATRIX_LOG_TRACE names. Without the
// variable every operation does nothing. The file holds conditions built from the
// user's code, so only its owner may read it.

#include <chrono>
#include <cstdint>
#include <string>

#include "model/ast/node.h"
#include "model/errors/error.h"
#include "reflect/type.h"
#include "symbolicexecution/metrics/path_closed_reason.h"

namespace kelvatrix::model {
struct ProjectTest;
}

namespace kelvatrix::symbolicexecution {

class Path;

/// The event kinds of trace records.
using TraceLogKind = std::string;
inline const TraceLogKind TraceLogKindOpened = "opened";
inline const TraceLogKind TraceLogKindScheduled = "scheduled";
inline const TraceLogKind TraceLogKindObtained = "obtained";
inline const TraceLogKind TraceLogKindAdvanced = "advanced";
inline const TraceLogKind TraceLogKindConstrained = "constrained";
inline const TraceLogKind TraceLogKindSolver = "solver";
inline const TraceLogKind TraceLogKindClosed = "closed";

class TraceLog {
 public:
  /// The trace of KELVATRIX_LOG_TRACE; disabled when it is unset or empty, or when the
  /// file cannot be made (which is logged).
  static TraceLog NewTraceLog();
  /// The trace written to `path` (empty: disabled).
  static TraceLog NewTraceLogAt(const std::string& path);

  TraceLog() = default;
  TraceLog(TraceLog&& other) noexcept;
  TraceLog& operator=(TraceLog&& other) noexcept;
  TraceLog(const TraceLog&) = delete;
  TraceLog& operator=(const TraceLog&) = delete;
  ~TraceLog();

  bool Enabled() const { return fd >= 0; }
  /// Closes the file and disables the trace; the close's error.
  Error Close();

  void PathOpened(const Path& path, const Path* parent);
  void PathScheduled(const Path& path);
  void PathObtained(const Path& path);
  void PathAdvanced(const Path& path, const model::ast::Node& node);
  void PathConstrained(const Path& path, const model::ast::Node& condition);
  void SolverCall(const Path& path, std::chrono::nanoseconds duration);
  void PathClosed(const Path& path, const metrics::PathClosedReason& reason);
  void PathClosedTest(const Path& path, const metrics::PathClosedReason& reason, const model::ProjectTest& test);

 private:
  explicit TraceLog(int fd) : fd(fd) {}
  void write(const Path& path, const TraceLogKind& kind, const reflect::Type* dataType, const void* data);

  int fd = -1;
};

/// The identity of a path in trace records: its address in lower-case hexadecimal.
std::string TraceLogPathIdentity(const Path* path);
/// RFC 3339 with up to nine fractional digits (trailing zeros dropped) and the zone.
std::string TraceLogTime(std::chrono::system_clock::time_point t);

}  // namespace kelvatrix::symbolicexecution
