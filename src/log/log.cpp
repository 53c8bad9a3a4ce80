/*
 * Holds the process's logger and routes text to its output. Levelled calls end in Log, which
 * filters, formats and writes under the logger's lock; PrintText and Println skip the formatter
 * and go through WriteDirect. Accessors reach the logger through TheLogger, which first makes sure
 * that it is initialised.
 */
#include "log/log.h"

#include <atomic>
#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace kelvatrix::log {

namespace {
struct Logger {
  std::atomic<Level> level{WarnLevel};
  std::mutex mu;  // guards formatter and output, and serialises levelled records
  std::shared_ptr<const Formatter> formatter;
  std::shared_ptr<Writer> output;
};

Logger& RawLogger() {
  static Logger* l = new Logger();  // never destroyed: logging may happen during exit
  return *l;
}

// Serialises the first initialisation; the flag lets later calls skip the lock.
std::mutex initMu;
std::atomic<bool> initialised{false};

std::optional<std::string> ProcessEnvironment(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

// Init must use RawLogger instead: coming through here would call EnsureInitialized again while
// initMu is held.
Logger& TheLogger() {
  EnsureInitialized();
  return RawLogger();
}

bool Enabled(const EnvironmentLookup& env, std::string_view name) {
  auto v = env(name);
  if (!v) return false;
  std::string lower = *v;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "1" || lower == "true" || lower == "on" || lower == "yes";
}

// Returns a copy of the pointer, so the writer stays alive during a direct write even if SetOutput
// replaces it meanwhile.
std::shared_ptr<Writer> Output() {
  auto& l = TheLogger();
  std::lock_guard lock(l.mu);
  return l.output;
}

void WriteDirect(std::string_view text) {
  if (auto err = Output()->Write(text)) {
    std::string msg = "Failed to write to log, " + err->Text() + "\n";
    (void)Stderr()->Write(msg);
  }
}
}  // namespace

Level StartLevel(const EnvironmentLookup& env) {
  // Debug is looked at first and wins when both variables are enabled.
  if (Enabled(env, "KELVATRIX_LOG_DEBUG")) return DebugLevel;
  if (Enabled(env, "KELVATRIX_LOG_VERBOSE")) return InfoLevel;
  return WarnLevel;
}

void Init(const EnvironmentLookup& env) {
  auto& l = RawLogger();
  Level level = StartLevel(env);
  {
    std::lock_guard lock(l.mu);
    l.formatter = std::make_shared<JSONFormatter>();
    l.output = Stderr();
    l.level = level;
  }
  // Set last, so that a thread that sees the flag also sees the formatter and output. An explicit
  // Init sets it too, and the process environment is then not read on first use.
  initialised.store(true, std::memory_order_release);
}

void EnsureInitialized() {
  if (initialised.load(std::memory_order_acquire)) return;
  std::lock_guard lock(initMu);
  // Checked again because another thread may have finished while this one waited for the lock.
  if (!initialised) Init(ProcessEnvironment);
}

void SetLevel(Level l) { TheLogger().level = l; }
Level GetLevel() { return TheLogger().level; }
void LevelDebug() { SetLevel(DebugLevel); }
void LevelInfo() { SetLevel(InfoLevel); }
void LevelWarn() { SetLevel(WarnLevel); }
void LevelError() { SetLevel(ErrorLevel); }
// An exact match, so trace does not count as debug.
bool IsLevelDebug() { return GetLevel() == DebugLevel; }

namespace {
std::atomic<bool> verboseRun{false};
}  // namespace

void SetVerbose(bool verbose) { verboseRun.store(verbose); }
bool IsVerbose() { return verboseRun.load() || IsLevelDebug(); }
bool IsLevelInfo() {
  Level l = GetLevel();
  return l == InfoLevel || l == DebugLevel;
}

void SetFormatter(std::shared_ptr<const Formatter> f) {
  auto& l = TheLogger();
  std::lock_guard lock(l.mu);
  l.formatter = std::move(f);
}

void SetOutput(std::shared_ptr<Writer> w) {
  auto& l = TheLogger();
  std::lock_guard lock(l.mu);
  l.output = std::move(w);
}

void Log(Level level, std::string_view message) {
  auto& l = TheLogger();
  // Higher numbers are more detailed: at warning (3) an info record (4) is dropped and an error
  // (2) passes. Dropped records cost neither a lock nor a copy.
  if (level > l.level.load(std::memory_order_relaxed)) return;
  Entry e{level, std::string(message), std::chrono::system_clock::now()};
  std::lock_guard lock(l.mu);
  std::string text = l.formatter->Format(e);
  // Still under the lock, so records do not interleave; a failed write is reported on standard
  // error, not through Log, which would try to take the same lock again.
  if (auto err = l.output->Write(text)) {
    (void)Stderr()->Write("Failed to write to log, " + err->Text() + "\n");
  }
}

void PrintText(std::string_view text) { WriteDirect(text); }

void Println() {
  if (IsLevelInfo()) WriteDirect("\n");
}

// A null error is logged as "<nil>" rather than dereferenced, here and in the overloads below.
void Debug(const ::kelvatrix::Error& err) { Log(DebugLevel, err ? err->Text() : "<nil>"); }
void Info(const ::kelvatrix::Error& err) { Log(InfoLevel, err ? err->Text() : "<nil>"); }
void Warn(const ::kelvatrix::Error& err) { Log(WarnLevel, err ? err->Text() : "<nil>"); }
void Warning(const ::kelvatrix::Error& err) { Log(WarnLevel, err ? err->Text() : "<nil>"); }
void Error(const ::kelvatrix::Error& err) { Log(ErrorLevel, err ? err->Text() : "<nil>"); }

}  // namespace kelvatrix::log
