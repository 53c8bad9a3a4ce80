/*
 * Turns a raw wait status into an error that keeps the status and decodes it on demand with the
 * system's wait macros. NewExitError is the entry point and filters out success; the reflection
 * methods let the error be handled as a record like others.
 */
#include "executil/exit_error.h"

#include <sys/wait.h>

#include <cctype>
#include <cstring>

#include "reflect/record.h"

namespace kelvatrix::executil {

bool ProcessExitError::Exited() const { return WIFEXITED(status_); }

// The exit code bits mean something only after a normal exit, hence -1 for a child ended by a
// signal.
int ProcessExitError::ExitCode() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

int ProcessExitError::Signal() const { return WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

std::string ProcessExitError::Text() const {
  if (WIFEXITED(status_)) return "exit status " + std::to_string(WEXITSTATUS(status_));
  if (WIFSIGNALED(status_)) {
    // Null for a signal number without a description, which is then shown by number. "Killed"
    // becomes "signal: killed".
    const char* name = ::sigdescr_np(WTERMSIG(status_));
    std::string text = name ? name : "signal " + std::to_string(WTERMSIG(status_));
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    text = "signal: " + text;
    if (WCOREDUMP(status_)) text += " (core dumped)";
    return text;
  }
  return "exit status unknown";
}

const reflect::Type* ProcessExitError::ReflectType() {
  // Built once, on the first call.
  static const reflect::Type* t = reflect::RecordBuilder<ProcessExitError>("os/exec", "ExitError")
                                      .Field<&ProcessExitError::status_>("status")
                                      .Build();
  return t;
}

const reflect::Type* ProcessExitError::DynamicType() const { return ErrorPointerType(ReflectType()); }

Error NewExitError(int waitStatus) {
  if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0) return nullptr;
  return std::make_shared<ProcessExitError>(waitStatus);
}

}  // namespace kelvatrix::executil
