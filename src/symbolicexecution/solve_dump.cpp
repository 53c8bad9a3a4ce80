/*
 * Keeps solver scripts as numbered files for later reading, with a link named last to the newest.
 * Environment variables switch the dumps on and choose the directory. writeFormula does the work
 * under one lock: the first call clears out earlier dumps, then each call takes the next number,
 * writes its file and renews the link. Failures to create, read or write there panic with the path
 * and the system's message.
 */
#include "symbolicexecution/solve_dump.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fmt/sprintf.h"
#include "model/errors/panic.h"

namespace kelvatrix::symbolicexecution {

namespace {

std::mutex writeFormulaLock;
// Zero also means that the directory has not been cleared yet.
uint64_t dumpCounter = 0;  // guarded by writeFormulaLock

constexpr mode_t kDumpMode = 0750;

[[noreturn]] void PanicFileOperation(std::string_view what, const std::string& path, int err) {
  PanicWith(std::string(what) + " " + path + ": " + std::strerror(err));
}

// "<digits>-<anything>.smt2": the names this program gives its dumps.
bool IsDumpFileName(std::string_view name) {
  std::size_t digits = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  // The shortest match is like 7-.smt2, one digit and six more characters; the length test also
  // keeps the start of substr from wrapping on a name like 7-.
  return digits > 0 && digits < name.size() && name[digits] == '-' && name.size() >= digits + 6 &&
         name.substr(name.size() - 5) == ".smt2";
}

// The directory is given by the environment and may be any directory of the user
// ("/" or a home directory): only the dumps of earlier runs and "last" go.
void ClearEarlierDumps(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) PanicFileOperation("mkdir", dir, ec.value());
    ::chmod(dir.c_str(), kDumpMode);  // only a directory of our own gets our mode
  }
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name != "last" && !IsDumpFileName(name)) continue;
    // Links are tested first because is_regular_file follows them, and last may point to a dump
    // already removed in this loop.
    if (!it->is_symlink() && !it->is_regular_file()) continue;
    if (::unlink(it->path().c_str()) != 0 && errno != ENOENT) {
      PanicFileOperation("remove", it->path().string(), errno);
    }
  }
  if (ec) PanicFileOperation("read directory", dir, ec.value());
}

void WriteFile(const std::string& path, const std::string& content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kDumpMode);
  if (fd < 0) PanicFileOperation("open", path, errno);
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved since close may overwrite errno.
      int err = errno;
      ::close(fd);
      PanicFileOperation("write", path, err);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) PanicFileOperation("close", path, errno);
}

}  // namespace

bool formulaDumpsEnabled() { return std::getenv("SMT_OUTPUT") != nullptr; }

bool formulaDumpsCrashOnError() {
  const char* v = std::getenv("SMT_OUTPUT");
  return v != nullptr && std::string_view(v) == "error";
}

std::string formulaDumpDirectory() {
  const char* dir = std::getenv("SMT_OUTPUT_DIR");
  std::filesystem::path p = dir != nullptr ? dir : "smt";
  // An absolute SMT_OUTPUT_DIR replaces the root when joined, so ROOT_DIR matters for relative
  // ones and the default smt.
  if (const char* root = std::getenv("ROOT_DIR")) p = std::filesystem::path(root) / p;
  return p.string();
}

void writeFormula(const std::string& formula, const std::string& name) {
  std::lock_guard lock(writeFormulaLock);
  std::string dir = formulaDumpDirectory();
  if (dumpCounter == 0) ClearEarlierDumps(dir);
  ++dumpCounter;
  std::string file = fmt::Sprintf("%d-%s.smt2", dumpCounter, name);
  WriteFile((std::filesystem::path(dir) / file).string(), formula);
  std::string last = (std::filesystem::path(dir) / "last").string();
  if (::unlink(last.c_str()) != 0 && errno != ENOENT) PanicFileOperation("remove", last, errno);
  // The target is the bare file name, which resolves next to the link, so the directory can be
  // moved as a whole.
  if (::symlink(file.c_str(), last.c_str()) != 0) PanicFileOperation("symlink", last, errno);
}

void resetFormulaDumpsForTesting() {
  std::lock_guard lock(writeFormulaLock);
  // The next write clears the directory again and numbers from 1.
  dumpCounter = 0;
}

}  // namespace kelvatrix::symbolicexecution
