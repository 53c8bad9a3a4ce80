/*
 * Writes one JSON line per path event to a file, or does nothing when no file is open. The factory
 * functions turn a file name into an open descriptor, and a failure on the way is logged and
 * yields a disabled trace instead of an error for the caller. Each event method fills a small
 * record struct where it has details to add, and hands it with its reflected type to `write`,
 * which builds the line and sends it to the descriptor. The descriptor is the whole state: -1
 * means disabled, and moving or closing a trace resets it to that.
 */
#include "symbolicexecution/trace_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "encoding/encoding.h"
#include "fmt/type_string.h"
#include "log/log.h"
#include "model/test_record.h"
#include "model/result.h"
#include "reflect/record.h"
#include "symbolicexecution/engine_limits.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/trace_log_text.h"

namespace kelvatrix::symbolicexecution {

namespace {

constexpr const char* kPackage = "symbolicexecution";

// The record structs here describe their JSON fields through ReflectType. The descriptor is a
// function-local static, so it is built once, on first use, and its address stays valid for the
// encoder.
struct TraceLogDataOpened {
  std::string Parent;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<TraceLogDataOpened>(kPackage, "TraceLogDataOpened")
                                        .Field<&TraceLogDataOpened::Parent>("Parent", {.json = "parent"})
                                        .Build();
    return t;
  }
};

struct TraceLogDataAdvanced {
  std::string Type;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<TraceLogDataAdvanced>(kPackage, "TraceLogDataAdvanced")
                                        .Field<&TraceLogDataAdvanced::Type>("Type", {.json = "type"})
                                        .Build();
    return t;
  }
};

// `Type` is the node's dynamic type name and `Constraint` its readable text, which is cut off at a
// fixed depth.
struct TraceLogDataConstrained {
  std::string Type;
  std::string Constraint;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t =
        reflect::RecordBuilder<TraceLogDataConstrained>(kPackage, "TraceLogDataConstrained")
            .Field<&TraceLogDataConstrained::Type>("Type", {.json = "type"})
            .Field<&TraceLogDataConstrained::Constraint>("Constraint", {.json = "constraint"})
            .Build();
    return t;
  }
};

struct TraceLogDataSolverCalled {
  int64_t Duration = 0;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t =
        reflect::RecordBuilder<TraceLogDataSolverCalled>(kPackage, "TraceLogDataSolverCalled")
            .Field<&TraceLogDataSolverCalled::Duration>("Duration", {.json = "duration"})
            .Build();
    return t;
  }
};

// `Duration` is the path's handling time in nanoseconds. `Detail` stays empty unless the path
// ended in a test.
struct TraceLogDataClosed {
  std::string Reason;
  std::string Detail;
  int64_t Duration = 0;
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<TraceLogDataClosed>(kPackage, "TraceLogDataClosed")
                                        .Field<&TraceLogDataClosed::Reason>("Reason", {.json = "reason"})
                                        .Field<&TraceLogDataClosed::Detail>("Detail", {.json = "detail"})
                                        .Field<&TraceLogDataClosed::Duration>("Duration", {.json = "duration"})
                                        .Build();
    return t;
  }
};

std::string nodeTypeName(const model::ast::Node& node) { return fmt::TypeString(node.DynamicType()); }

}  // namespace

// Drops the first two characters of the path identity, so the records hold the bare hexadecimal
// digits. The same form is used for a path and for its parent, which lets a reader join the
// records.
std::string TraceLogPathIdentity(const Path* path) { return PathIdentity(path).substr(2); }

std::string TraceLogTime(std::chrono::system_clock::time_point t) {
  auto since = t.time_since_epoch();
  // Rounds down rather than towards zero, so the remainder is never negative, even before the
  // epoch: -0.5 s becomes second -1 plus 500000000 ns.
  auto secs = std::chrono::floor<std::chrono::seconds>(since);
  int64_t nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - secs).count();
  std::time_t tt = static_cast<std::time_t>(secs.count());
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  std::string s = buf;
  // A whole second gets no fraction at all. Otherwise nine padded digits are printed and trailing
  // zeros removed: 500 ms gives ".500000000", then ".5". The loop stops before the dot because a
  // value above zero has a non-zero digit.
  if (nanos > 0) {
    char frac[16];
    std::snprintf(frac, sizeof frac, ".%09lld", static_cast<long long>(nanos));
    std::string f = frac;
    while (f.back() == '0') f.pop_back();
    s += f;
  }
  long off = tm.tm_gmtoff;
  // A local zone without an offset is written as "Z", whatever its name.
  if (off == 0) return s + "Z";
  char zone[16];
  // The sign is printed separately and the digits come from the absolute value, so -12600 seconds
  // becomes "-03:30".
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", off < 0 ? '-' : '+', std::labs(off) / 3600, (std::labs(off) % 3600) / 60);
  return s + zone;
}

TraceLog TraceLog::NewTraceLog() {
  const char* v = std::getenv("KELVATRIX_LOG_TRACE");
  return NewTraceLogAt(v ? v : "");
}

// Each failure below returns a disabled trace, so a caller can use the result without checking it.
// Once the file is open, every early return has to close the descriptor first, since no TraceLog
// owns it before the last line.
TraceLog TraceLog::NewTraceLogAt(const std::string& path) {
  if (path.empty()) return TraceLog();
  std::error_code ec;
  auto dir = std::filesystem::path(path).parent_path();
  // A bare file name has no parent part, and then there is no directory to make.
  if (!dir.empty()) {
    std::filesystem::create_directories(dir, ec);
    if (!ec) {
      // Only what this call made gets the mode; create_directories uses the umask.
      std::filesystem::permissions(dir, std::filesystem::perms(0755), std::filesystem::perm_options::replace, ec);
      // A failed mode change does not stop the trace; after this, the check below sees only a
      // failure to create the directories.
      ec.clear();
    }
    if (ec) {
      log::Errorf("Could not create directories containing trace log: \"%s\" (%s)", path, ec.message());
      return TraceLog();
    }
  }
  // O_TRUNC discards an earlier trace, and O_CLOEXEC keeps the descriptor from programs this
  // process executes. The mode given here applies only when the file is created.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    log::Errorf("Could not create file for trace log: \"%s\" (%s)", path, std::strerror(errno));
    return TraceLog();
  }
  // A file that existed keeps its mode on open; it holds conditions from the user's code.
  if (::fchmod(fd, 0600) != 0) {
    log::Errorf("Could not create file for trace log: \"%s\" (%s)", path, std::strerror(errno));
    ::close(fd);
    return TraceLog();
  }
  log::Infof("Write test generation trace log to %s", path);
  // Asks for the JSON encoding before the trace is enabled, so a missing encoder is reported once
  // here and not at each event.
  auto json = encoding::NewEncodingByType(encoding::TypeJSON);
  if (json.err) {
    log::Error(json.err);
    ::close(fd);
    return TraceLog();
  }
  return TraceLog(fd);
}

// The source is left at -1, so exactly one object closes the descriptor.
TraceLog::TraceLog(TraceLog&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

TraceLog& TraceLog::operator=(TraceLog&& other) noexcept {
  if (this != &other) {
    // The file held so far must be closed before its descriptor is overwritten, or it would leak;
    // an error from that close is dropped.
    Close();
    fd = std::exchange(other.fd, -1);
  }
  return *this;
}

TraceLog::~TraceLog() { Close(); }

Error TraceLog::Close() {
  if (fd < 0) return nullptr;
  // The member is reset before the result is known, so the trace is disabled even if the close
  // fails, and a second Close returns no error and touches no descriptor.
  int r = ::close(std::exchange(fd, -1));
  return r == 0 ? nullptr : NewError(std::strerror(errno));
}

// `dataType` must describe the very struct that `data` points to, as the pointer has lost its
// type. Errors are logged, not returned, so tracing cannot end an analysis, and the trace stays
// enabled for later events.
void TraceLog::write(const Path& path, const TraceLogKind& kind, const reflect::Type* dataType, const void* data) {
  if (fd < 0) return;
  // Written by hand around the data record: "data" is left out when there is none.
  const auto& json = encoding::JSON();
  // The encoder ends each value with a line break; the record is one line.
  auto trimmed = [](encoding::EncodeResult r) {
    while (!r.bytes.empty() && r.bytes.back() == '\n') r.bytes.pop_back();
    return r;
  };
  auto text = [&](const std::string& s) { return trimmed(json.EncodeBytes(s)); };
  auto time = text(TraceLogTime(std::chrono::system_clock::now()));
  auto k = text(kind);
  auto p = text(TraceLogPathIdentity(&path));
  // The first failure in the order time, kind, path is the one reported.
  Error err = time.err ? time.err : k.err ? k.err : p.err;
  std::string line;
  if (!err) {
    line = "{\"time\":" + time.bytes + ",\"kind\":" + k.bytes + ",\"path\":" + p.bytes;
    if (dataType != nullptr) {
      auto d = trimmed(json.EncodeBytes(dataType, data));
      // With an error set, the finished line is not written, so no record with broken data gets
      // into the file.
      if (d.err) err = d.err;
      line += ",\"data\":" + d.bytes;
    }
    line += "}\n";
  }
  if (!err) {
    std::size_t done = 0;
    // One call may take only part of the line: of 100 bytes it might accept 60, and the next round
    // sends the remaining 40. An interrupted call is simply repeated.
    while (done < line.size()) {
      ssize_t n = ::write(fd, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        err = NewError(std::strerror(errno));
        break;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  if (err) log::Errorf("Could not append to trace log (%s)", err->Text());
}

void TraceLog::PathOpened(const Path& path, const Path* parent) {
  TraceLogDataOpened d{TraceLogPathIdentity(parent)};
  write(path, TraceLogKindOpened, TraceLogDataOpened::ReflectType(), &d);
}

void TraceLog::PathScheduled(const Path& path) { write(path, TraceLogKindScheduled, nullptr, nullptr); }

void TraceLog::PathObtained(const Path& path) { write(path, TraceLogKindObtained, nullptr, nullptr); }

void TraceLog::PathAdvanced(const Path& path, const model::ast::Node& node) {
  // Checked here as well as in `write`, to spare a disabled trace the work of building the type
  // name and, in the methods below, the readable text.
  if (!Enabled()) return;
  TraceLogDataAdvanced d{nodeTypeName(node)};
  write(path, TraceLogKindAdvanced, TraceLogDataAdvanced::ReflectType(), &d);
}

void TraceLog::PathConstrained(const Path& path, const model::ast::Node& condition) {
  if (!Enabled()) return;
  TraceLogDataConstrained d{nodeTypeName(condition), humanReadable(&condition, humanReadableMaxDepth)};
  write(path, TraceLogKindConstrained, TraceLogDataConstrained::ReflectType(), &d);
}

void TraceLog::SolverCall(const Path& path, std::chrono::nanoseconds duration) {
  TraceLogDataSolverCalled d{duration.count()};
  write(path, TraceLogKindSolver, TraceLogDataSolverCalled::ReflectType(), &d);
}

// Reads the handling time as it stands, so the path's timer has to be stopped before this call.
void TraceLog::PathClosed(const Path& path, const metrics::PathClosedReason& reason) {
  TraceLogDataClosed d{reason, "", path.metrics.HandlingTime.count()};
  write(path, TraceLogKindClosed, TraceLogDataClosed::ReflectType(), &d);
}

void TraceLog::PathClosedTest(const Path& path, const metrics::PathClosedReason& reason,
                              const model::ProjectTest& test) {
  if (!Enabled()) return;
  // A test without a result keeps the "Output:" heading with nothing below it.
  std::string detail = "\nInput:\n" + humanReadableTestdata(test.Data) + "\nOutput:\n" +
                       (test.Result ? humanReadableTestdata(test.Result->Data) : std::string()) + "\n";
  TraceLogDataClosed d{reason, detail, path.metrics.HandlingTime.count()};
  write(path, TraceLogKindClosed, TraceLogDataClosed::ReflectType(), &d);
}

}  // namespace kelvatrix::symbolicexecution
