/*
 * Walks the search path entry by entry and returns the first executable under an absolute entry,
 * remembering the first relative hit on the way. Whether that hit is accepted, refused or passed
 * over depends on `allowDot` and on what later entries hold. Failures are wrapped with the
 * program's name, and the reason stays reachable through Unwrap.
 */
#include "executil/look_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "executil/errors.h"
#include "fmt/sprintf.h"
#include "reflect/record.h"

namespace kelvatrix::executil {

namespace {

// The lookup error: `exec: "name": <reason>`, unwrapping to the reason.
class LookupError final : public ErrorObject {
 public:
  LookupError(std::string name, Error err) : Name(std::move(name)), Err(std::move(err)) {}
  // Needs a non-null `Err`; LookPath passes one of the two named errors.
  std::string Text() const override { return "exec: " + fmt::Sprintf("%q", Name) + ": " + Err->Text(); }
  Error Unwrap() const override { return Err; }
  const reflect::Type* DynamicType() const override { return ErrorPointerType(ReflectType()); }
  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<LookupError>("os/exec", "Error")
                                        .Field<&LookupError::Name>("Name")
                                        .Field<&LookupError::Err>("Err")
                                        .Build();
    return t;
  }

  std::string Name;
  Error Err;
};

bool IsExecutable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // Directories carry execute bits too, so only regular files count. One execute bit of owner,
  // group or others is enough.
  return S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

std::string Join(std::string_view dir, std::string_view name) {
  std::string p(dir);
  if (!p.empty() && p.back() != '/') p += '/';
  p += name;
  return p;
}

std::string Absolute(const std::string& path) {
  char cwd[PATH_MAX];
  // If the current directory cannot be read, the path stays relative.
  if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
  return Join(cwd, path.starts_with("./") ? path.substr(2) : path);
}

}  // namespace

LookPathResult LookPath(std::string_view name, std::string_view searchPath, bool allowDot) {
  std::string relativeHit;
  std::size_t start = 0;
  // The "<=" lets a trailing colon count: "/bin:" has a last, empty entry at position 5, and an
  // empty search path is one empty entry.
  while (start <= searchPath.size()) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string_view::npos) end = searchPath.size();
    std::string_view dir = searchPath.substr(start, end - start);
    if (dir.empty()) dir = ".";
    std::string candidate = Join(dir, name);
    if (IsExecutable(candidate)) {
      if (dir.front() == '/') return {candidate, nullptr};
      // Only the first relative hit is kept.
      if (relativeHit.empty()) relativeHit = candidate;
      if (allowDot) break;  // accepted as the first hit, as a shell would take it
      // Otherwise keep looking: a later absolute entry may hold the program.
    }
    start = end + 1;
  }
  if (!relativeHit.empty()) {
    // Made absolute: the child runs in its own working directory.
    if (allowDot) return {Absolute(relativeHit), nullptr};
    return {"", std::make_shared<LookupError>(std::string(name), ErrDot)};
  }
  return {"", std::make_shared<LookupError>(std::string(name), ErrNotFound)};
}

}  // namespace kelvatrix::executil
