/*
 * Reduces the process environment to a fixed set of allowed names. The tables below are merged
 * into one upper-case set, and the cleaning step copies the current entries, clears the
 * environment and puts back those whose upper-cased name is in the set. The environment is shared
 * by the whole process, so this has to run before other threads use it and before pointers from
 * getenv are kept.
 */
#include "cmd/kelvatrix-demo/whitelist.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cmd/standard_output.h"
#include "executil/os_error.h"

extern char** environ;

namespace kelvatrix::cmd::kelvatrix_demo {

namespace {

// User and locale, Windows, C compilers, Go, Java, the program's own locations.
constexpr std::string_view kFixedNames[] = {
    "HOME", "HOST", "HOSTNAME", "LANG", "LANGUAGE", "LC_ALL", "PWD", "USER",
    "ALLUSERSPROFILE", "APPDATA", "CLIENTNAME", "COMPUTERNAME", "COMSPEC", "DRIVERDATA", "HOMEDRIVE", "HOMEPATH",
    "LOCALAPPDATA", "PATHEXT", "PROGRAMDATA", "PROGRAMFILES", "PROGRAMFILES(X86)", "PROGRAMW6432", "SYSTEMDRIVE",
    "SYSTEMROOT", "TEMP", "TMP", "USERDOMAIN", "USERDOMAIN_ROAMINGPROFILE", "USERNAME", "USERPROFILE", "WINDIR",
    "CC", "CXX",
    "GO111MODULE", "GOCACHE", "GOPATH", "GOROOT",
    "JAVA_BINDIR", "JAVA_HOME", "JAVA_ROOT", "JDK_HOME", "JRE_HOME",
    "KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH", "KELVATRIX_JAVA_JAR_PATH",
    "KELVATRIX_JAVA_DEPENDENCIES_OUTSIDE_PROJECT",
    // The period of the progress line, which tests shorten.
    "KELVATRIX_PROGRESS_INTERVAL_MS",
};

std::string Upper(std::string_view s) {
  std::string out(s);
  // The cast is needed because toupper is undefined for negative char values other than EOF.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

Error SetWithSystem(const std::string& name, const std::string& value) {
  // The overwrite flag makes the last of several entries with the same name win: HOME=/a followed
  // by HOME=/b leaves /b.
  if (::setenv(name.c_str(), value.c_str(), 1) != 0) return executil::NewOsError("setenv", "", errno);
  return nullptr;
}

}  // namespace

const std::vector<std::string_view> whitelistedEnvironmentVariablesKelvatrixCLI = {
    "KELVATRIX_CACHE_PATH",
    "KELVATRIX_CODE_DISABLE_FETCH_DEPENDENCIES",
    "KELVATRIX_LOG_DEBUG",
    "KELVATRIX_LOG_PATH",
    "KELVATRIX_LOG_QUIET",
    "KELVATRIX_LOG_VERBOSE",
    "KELVATRIX_MEMORY_LIMIT",
    "KELVATRIX_SHARE_PATH",
    "KELVATRIX_TEST_GENERATION_SOLVER_TIMEOUT",
    "KELVATRIX_TEST_GENERATION_TEST_FRAMEWORK_JAVA",
    "KELVATRIX_TEST_GENERATION_TEST_STYLE",
    "KELVATRIX_TEST_GENERATION_TIMEOUT",
};

std::set<std::string> WhitelistedEnvironmentVariables() {
  std::set<std::string> names;
  // These names are inserted as written, so the table must stay in upper case; a mixed-case entry
  // would match nothing.
  for (std::string_view n : kFixedNames) names.insert(std::string(n));
  names.insert(Upper("PATH"));
  for (std::string_view n : whitelistedEnvironmentVariablesKelvatrixCLI) names.insert(Upper(n));
  return names;
}

void whitelistEnvironmentVariables(const SetEnvironmentVariable& set) {
  std::vector<std::string> entries;
  // The entries are copied into own strings first, since clearing drops the array being walked.
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) entries.emplace_back(*e);
  ::clearenv();
  const std::set<std::string> whitelist = WhitelistedEnvironmentVariables();
  for (const std::string& entry : entries) {
    // The first "=" ends the name, so HOME=/a=b keeps the value /a=b.
    std::size_t eq = entry.find('=');
    // An entry without "=" has no value to restore.
    if (eq == std::string::npos) continue;
    std::string name = entry.substr(0, eq);
    if (!whitelist.contains(Upper(name))) continue;
    Error err = set ? set(name, entry.substr(eq + 1)) : SetWithSystem(name, entry.substr(eq + 1));
    if (err) {
      (void)WriteStandardError("Cannot set environment variable: " + err->Text());
      // _exit skips the flushing of stdio buffers, so it is done here.
      std::fflush(nullptr);
      ::_exit(1);
    }
  }
}

}  // namespace kelvatrix::cmd::kelvatrix_demo
