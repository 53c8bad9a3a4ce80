#include "model/errors/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace kelvatrix::errors {

std::shared_ptr<const StackTrace> StackTrace::Capture(int skip) {
  // Enough frames that a deep crash fills the printed trace up to its cut (the
  // shortest frame prints in 14 bytes); a larger buffer only when the first is full.
  constexpr int kMaxFrames = 8192;
  std::vector<void*> buffer(256);
  int n = 0;
  while (true) {
    n = backtrace(buffer.data(), static_cast<int>(buffer.size()));
    if (n < static_cast<int>(buffer.size()) || buffer.size() >= kMaxFrames) break;
    buffer.resize(buffer.size() * 4);
  }
  auto trace = std::make_shared<StackTrace>();
  if (n > 1 + skip) trace->frames_.assign(buffer.begin() + 1 + skip, buffer.begin() + n);
  return trace;
}

namespace {

// The printed lines of one frame: the function, the object file and the offset.
std::string symbolizeFrame(void* frame) {
  Dl_info info{};
  std::string name;
  std::string object;
  uintptr_t offset = 0;
  if (dladdr(frame, &info) != 0) {
    if (info.dli_sname != nullptr) {
      int status = 0;
      char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
      name = status == 0 && demangled != nullptr ? demangled : info.dli_sname;
      std::free(demangled);
    }
    if (info.dli_fname != nullptr) object = info.dli_fname;
    offset = reinterpret_cast<uintptr_t>(frame) - reinterpret_cast<uintptr_t>(info.dli_fbase);
  }
  char line[64];
  std::snprintf(line, sizeof line, " +0x%lx", static_cast<unsigned long>(offset));
  return (name.empty() ? "???" : name) + "\n\t" + (object.empty() ? "?" : object) + line + "\n";
}

// The lines of each frame address met so far: a run prints the same call sites over
// and over, and dladdr searches the symbol tables anew each time.
const std::string& cachedFrame(void* frame) {
  static std::mutex mu;
  static auto* lines = new std::unordered_map<void*, std::string>;
  std::lock_guard lock(mu);
  auto found = lines->find(frame);
  if (found == lines->end()) found = lines->emplace(frame, symbolizeFrame(frame)).first;
  return found->second;
}

}  // namespace

std::string StackTrace::Symbolize(std::size_t limit) const {
  std::string out;
  for (void* frame : frames_) {
    out += cachedFrame(frame);
    if (out.size() >= limit) {
      out.resize(limit);
      break;
    }
  }
  return out;
}

}  // namespace kelvatrix::errors
