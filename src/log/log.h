#pragma once
// The one logger of the process. It exists from the first use on, writing JSON
// records to standard error at the level that KELVATRIX_LOG_DEBUG (debug) or
// KELVATRIX_LOG_VERBOSE (info) chooses, else warning; the command line later switches
// it to plain text, sets its level and may point it at a log file.
//
// The environment is read once, on first use: the program entry touches the logger
// (for example with `EnsureInitialized`) before it cleans up its environment.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fmt/sprintf.h"
#include "log/formatter.h"
#include "log/level.h"
#include "log/writer.h"

namespace kelvatrix::log {

/// Whether formulas, solver answers and source data must stay out of logs and
/// displays; false at start.
inline std::atomic<bool> HideSensitiveInformation{false};

/// Whether the user asked for the details of each problem (the debug option or a log
/// file): data dumps and stack traces. Without it each problem is logged as one line.
inline std::atomic<bool> ProblemDetails{false};

/// Looks up an environment variable; empty when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

/// The start level for an environment: debug when KELVATRIX_LOG_DEBUG is enabled,
/// else info when KELVATRIX_LOG_VERBOSE is, else warning. A variable is enabled when
/// its lower-case value is "1", "true", "on" or "yes".
Level StartLevel(const EnvironmentLookup& env);

/// Puts the logger into its start state: JSON records to standard error at the start
/// level of `env`. Runs once by itself on first use with the process environment.
void Init(const EnvironmentLookup& env);
/// Initialises the logger from the process environment unless that happened already.
void EnsureInitialized();

void SetLevel(Level l);
Level GetLevel();
void LevelDebug();
void LevelInfo();
void LevelWarn();
void LevelError();
bool IsLevelDebug();
/// Whether the level is info or debug.
bool IsLevelInfo();
/// Whether the run asked for more than the default lines (`verbose` or `debug`):
/// the level alone cannot say, since the default is info too.
void SetVerbose(bool verbose);
bool IsVerbose();

void SetFormatter(std::shared_ptr<const Formatter> f);
void SetOutput(std::shared_ptr<Writer> w);

/// Writes a record of the given level with the message, when the level allows it.
void Log(Level l, std::string_view message);

/// Writes the text straight to the output, whatever the level and without formatting.
void PrintText(std::string_view text);
/// Writes "\n" straight to the output when the level is info or debug.
void Println();

// The levelled operations on the default text of one value.
inline void Debug(std::string_view message) { Log(DebugLevel, message); }
inline void Info(std::string_view message) { Log(InfoLevel, message); }
inline void Warn(std::string_view message) { Log(WarnLevel, message); }
inline void Warning(std::string_view message) { Log(WarnLevel, message); }
inline void Error(std::string_view message) { Log(ErrorLevel, message); }
void Debug(const ::kelvatrix::Error& err);
void Info(const ::kelvatrix::Error& err);
void Warn(const ::kelvatrix::Error& err);
void Warning(const ::kelvatrix::Error& err);
void Error(const ::kelvatrix::Error& err);

// Formatted records; the text is only formatted when the level allows the record.
template <class... A>
void Debugf(std::string_view format, const A&... args) {
  if (GetLevel() >= DebugLevel) Log(DebugLevel, fmt::Sprintf(format, args...));
}
template <class... A>
void Infof(std::string_view format, const A&... args) {
  if (GetLevel() >= InfoLevel) Log(InfoLevel, fmt::Sprintf(format, args...));
}
template <class... A>
void Errorf(std::string_view format, const A&... args) {
  if (GetLevel() >= ErrorLevel) Log(ErrorLevel, fmt::Sprintf(format, args...));
}
/// Formats the text and writes it straight to the output (see `PrintText`).
template <class... A>
void Printf(std::string_view format, const A&... args) {
  PrintText(fmt::Sprintf(format, args...));
}

}  // namespace kelvatrix::log
