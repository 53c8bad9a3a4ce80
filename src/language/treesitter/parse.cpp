#include "language/treesitter/parse.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "language/treesitter/errors.h"
#include "language/treesitter/unmarshaller.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::treesitter {

namespace {

// Offsets are 32-bit: 4 GiB or more cannot be read.
constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 32;

kelvatrix::Error PathError(const std::string& path, const std::string& what) {
  return NewInternalError(NewError(what), path);
}

}  // namespace

std::string_view NodeSource(std::string_view source, const NodeBase& node) {
  if (node.startByte > node.endByte || node.endByte > source.size()) return {};
  return source.substr(node.startByte, node.endByte - node.startByte);
}

kelvatrix::Error ReadSourceFile(const std::string& path, std::string& data) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return PathError(path, "open " + path + ": " + std::strerror(errno));
  struct FdCloser {
    int fd;
    ~FdCloser() { close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) return PathError(path, "stat " + path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return PathError(path, "read " + path + ": not a regular file");
  if (static_cast<std::uint64_t>(st.st_size) >= kMaxFileSize) {
    return PathError(path, "read " + path + ": file too large");
  }
  data.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return PathError(path, "read " + path + ": " + std::strerror(errno));
    }
    if (n == 0) return nullptr;
    data.append(buf, static_cast<size_t>(n));
    // The file may grow while it is read.
    if (data.size() >= kMaxFileSize) return PathError(path, "read " + path + ": file too large");
  }
}

ReadTree ReadSource(const TSLanguage* language, Unmarshaller& u) {
  ReadTree out;
  Parser parser(language);
  Tree tree = parser.ParseString(u.source);
  if (!tree.Valid()) {
    // Only a grammar the runtime cannot load or a text past 32-bit offsets gets here.
    auto e = std::make_shared<Error>();
    e->Reason = ErrParse;
    e->Type = "ERROR";
    out.Errors.push_back(std::move(e));
    return out;
  }
  out.Nodes = u.ReadRoot(tree.RootNode());
  out.ExtraNodes = std::move(u.extraNodes);
  out.Errors = std::move(u.errors);
  return out;
}

}  // namespace kelvatrix::language::treesitter
