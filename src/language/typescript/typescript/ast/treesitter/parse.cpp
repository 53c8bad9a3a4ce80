#include "language/typescript/typescript/ast/treesitter/parse.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "language/typescript/typescript/ast/treesitter/unmarshaller.h"
#include "model/errors/internal_error.h"

extern "C" const TSLanguage* tree_sitter_typescript(void);

namespace kelvatrix::language::typescript::typescript::ast::treesitter {

namespace {

// Offsets are 32-bit: 4 GiB or more cannot be read.
constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 32;

kelvatrix::Error PathError(const std::string& path, const std::string& what) {
  return NewInternalError(NewError(what), path);
}

}  // namespace

const TSLanguage* TypeScriptLanguage() { return tree_sitter_typescript(); }

std::string_view File::SourceForNode(const Node& node) const {
  if (node.startByte > node.endByte || node.endByte > Source.size()) return {};
  return std::string_view(Source).substr(node.startByte, node.endByte - node.startByte);
}

ParseFileResult ParseFile(const std::string& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {nullptr, PathError(path, "open " + path + ": " + std::strerror(errno))};
  struct FdCloser {
    int fd;
    ~FdCloser() { close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    return {nullptr, PathError(path, "stat " + path + ": " + std::strerror(errno))};
  }
  if (!S_ISREG(st.st_mode)) return {nullptr, PathError(path, "read " + path + ": not a regular file")};
  if (static_cast<std::uint64_t>(st.st_size) >= kMaxFileSize) {
    return {nullptr, PathError(path, "read " + path + ": file too large")};
  }
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return {nullptr, PathError(path, "read " + path + ": " + std::strerror(errno))};
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
    if (data.size() >= kMaxFileSize) {
      return {nullptr, PathError(path, "read " + path + ": file too large")};
    }
  }
  auto file = ParseSource(std::move(data));
  file->Path = path;
  return {std::move(file), nullptr};
}

std::unique_ptr<treesitter::File> ParseSource(std::string data) {
  auto file = std::make_unique<treesitter::File>();
  file->Source = std::move(data);
  kelvatrix::language::treesitter::Parser parser(TypeScriptLanguage());
  kelvatrix::language::treesitter::Tree tree = parser.ParseString(file->Source);
  if (!tree.Valid()) {
    // Only a grammar the runtime cannot load or a text past 32-bit offsets gets here.
    auto e = std::make_shared<Error>();
    e->Reason = ErrParse;
    e->Type = "ERROR";
    file->Errors.push_back(std::move(e));
    return file;
  }
  Unmarshaller u(file->Source);
  file->Nodes = UnmarshalRootNode(u, tree.RootNode());
  file->ExtraNodes = std::move(u.extraNodes);
  file->Errors = std::move(u.errors);
  return file;
}

}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
