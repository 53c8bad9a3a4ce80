/*
 * Writes the embedded asset tree into an installation directory, and can also list or fingerprint
 * that tree. The installation reads the mode list first and then walks the tree. Each tree path is
 * turned into an installed path, and from there a directory is created, an archive unpacked or a
 * file written. The listing uses the same path mapping as the installation, so a change to one
 * naming rule has to be made in both.
 */
#include "cmd/kelvatrix-local/cmd/install_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "bytesutil/hex_digest.h"
#include "cmd/kelvatrix-local/cmd/install_unpack.h"
#include "executil/os_error.h"
#include "fmt/errorf.h"
#include "fmt/sprintf.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

constexpr mode_t kDirectoryMode = 0700;
// Applies to a copied file that the mode list does not name.
constexpr mode_t kDefaultFileMode = 0600;
constexpr std::string_view kPermissionsFile = "static/permissions";

std::string_view TrimSpace(std::string_view s) {
  constexpr std::string_view space = " \t\n\v\f\r";
  std::size_t b = s.find_first_not_of(space);
  // Text of blanks alone ends here; substr with npos as its start would throw.
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(space) - b + 1);
}

// The installed path of a tree path: below the installation, ".gz" dropped.
std::string RelativePath(const std::string& treePath) {
  std::string_view rel = treePath;
  if (rel == kAssetRoot) return "";
  // Any path but the root must begin with "static/"; the extra 1 takes off the slash.
  // "static/bin/tool.gz" becomes "bin/tool".
  rel.remove_prefix(kAssetRoot.size() + 1);
  if (rel.ends_with(".gz")) rel.remove_suffix(3);
  return std::string(rel);
}

// Copies `content` (decompressed for ".gz") into a new file at `destination` and
// gives it its mode.
Error WriteDestination(const std::string& treePath, std::string_view content, const std::string& destination,
                       mode_t mode) {
  bool gzipped = treePath.ends_with(".gz");
  if (gzipped) {
    // Checked before the open below, whose O_TRUNC would already have emptied an existing file
    // when the content turns out not to be gzip.
    if (Error err = checkGzipHeader(content)) {
      return NewError(fmt::Sprintf("cannot open embedded file for unzipping %s: %s", treePath, err->Text()));
    }
  }
  // O_NOFOLLOW makes the open fail when the last path element is a symbolic link, instead of
  // writing to the link's target. The 0666 is narrowed by the umask and matters only until fchmod.
  int fd = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return NewInternalError(executil::NewOsError("open", destination, errno), destination);
  ByteSink sink = [&](std::string_view bytes) { return writeAll(fd, bytes, destination); };
  Error err = gzipped ? gunzip(content, sink) : sink(content);
  if (err) err = NewError(fmt::Sprintf("cannot copy to destination file %s: %s", destination, err->Text()));
  // The umask does not affect fchmod, and it also sets the mode of a file that existed before,
  // which the open leaves alone. Coming after the copy, it is skipped when the content is
  // incomplete.
  if (!err && ::fchmod(fd, mode) != 0) {
    err = NewInternalError(
        NewError("cannot change permission of destination file: " + executil::NewOsError("chmod", destination, errno)->Text()),
        destination);
  }
  // A failed close may have lost written bytes, so it fails the entry also when all
  // else went well.
  if (::close(fd) != 0) {
    Error closeErr = NewError(fmt::Sprintf("cannot close destination file %s: %s", destination,
                                           executil::NewOsError("close", destination, errno)->Text()));
    // An earlier error stays in front, with the close error appended to it.
    err = err ? NewError(err->Text() + ": " + closeErr->Text()) : closeErr;
  }
  return err;
}

Error InstallEntry(const EmbeddedTree& tree, const ModeTable& modes, const std::string& installDirectory,
                   const std::string& treePath, bool isDirectory) {
  std::string rel = RelativePath(treePath);
  std::string destination = osutils::JoinPath(installDirectory, rel);
  if (isDirectory) {
    if (Error err = osutils::MakeDirectories(destination, kDirectoryMode)) {
      return NewInternalError(NewError("cannot create directory: " + err->Text()), destination);
    }
    return nullptr;
  }
  EmbeddedFileContent file = tree.Open(treePath);
  if (file.Err) return NewInternalError(NewError("cannot open embedded file: " + file.Err->Text()), treePath);
  if (treePath.ends_with(".zip")) {
    // Cuts the four characters of ".zip": "bin/lib.zip" is unpacked into the directory "bin/lib".
    // The mode list is not consulted, since the archive records its own modes.
    return unpackZipArchive(file.Bytes, destination.substr(0, destination.size() - 4));
  }
  // Looked up by installed path, so the list has to name "bin/tool" for the asset
  // "static/bin/tool.gz".
  auto mode = modes.find(rel);
  return WriteDestination(treePath, file.Bytes, destination, mode != modes.end() ? mode->second : kDefaultFileMode);
}

}  // namespace

// A write may take only part of the bytes: of 10 bytes with 4 taken, the loop goes on with the
// last 6. An interrupted call is repeated with nothing removed.
Error writeAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return executil::NewOsError("write", path, errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return nullptr;
}

ModeTable parseModeTable(std::string_view text) {
  ModeTable table;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    // Without a further newline `end` is npos and substr takes the whole rest, so a last line
    // needs no newline. Trimming also removes the "\r" of a CRLF ending.
    std::string_view line = TrimSpace(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Only the first blank separates, so a path may itself contain blanks. The number is decimal:
    // "493 bin/tool" gives the mode 0755.
    std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) continue;
    std::string_view number = line.substr(0, blank);
    uint32_t mode = 0;
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), mode);
    // from_chars stops at the first character that is no digit, so the end pointer is compared
    // too; otherwise "49x" would pass as 49.
    if (number.empty() || ec != std::errc() || ptr != number.data() + number.size()) continue;
    // Only permission bits are applied, as for any mode a file is given here.
    table[std::string(line.substr(blank + 1))] = static_cast<mode_t>(mode & 0777);
  }
  return table;
}

EntriesResult installedEntries(const EmbeddedTree& tree) {
  EntriesResult out;
  // If the walk fails, the paths gathered up to then stay in the result beside the error.
  out.Err = tree.Walk(std::string(kAssetRoot), [&](const std::string& path, bool isDirectory) -> Error {
    if (isDirectory) return nullptr;
    std::string rel = RelativePath(path);
    // RelativePath drops only ".gz", so the archive suffix is cut here, to match the directory
    // that InstallEntry unpacks into.
    if (path.ends_with(".zip")) rel.resize(rel.size() - 4);
    out.Paths.push_back(std::move(rel));
    return nullptr;
  });
  return out;
}

std::string embeddedTreeDigest(const EmbeddedTree& tree) {
  std::vector<std::string> lines;
  (void)tree.Walk(std::string(kAssetRoot), [&](const std::string& path, bool isDirectory) -> Error {
    if (isDirectory) return nullptr;
    EmbeddedFileContent file = tree.Open(path);
    // The tab after the path sorts below every printable character, so sorting whole lines orders
    // them by path: "a" comes before "a.b".
    lines.push_back(path + '\t' + std::to_string(file.Bytes.size()) + '\t' + bytesutil::Sha256Hex(file.Bytes));
    return nullptr;
  });
  // The walk visits a directory's names in order, not the whole paths.
  std::sort(lines.begin(), lines.end());
  bytesutil::Sha256 digest;
  // The last line gets its newline as well; the build's own computation must hash exactly the same
  // bytes.
  for (const auto& line : lines) digest.Add(line + '\n');
  return digest.Hex();
}

Error installTree(const EmbeddedTree& tree, const std::string& installDirectory) {
  // Read before anything is written, so a tree without a mode list fails with the directory
  // untouched.
  EmbeddedFileContent permissions = tree.Open(std::string(kPermissionsFile));
  if (permissions.Err) return fmt::Errorf("cannot read permissions: %w", permissions.Err);
  ModeTable modes = parseModeTable(permissions.Bytes);
  // The mode list lies below the walked root too, so it is installed like any other file, as
  // "permissions".
  Error err = tree.Walk(std::string(kAssetRoot), [&](const std::string& path, bool isDirectory) {
    return InstallEntry(tree, modes, installDirectory, path, isDirectory);
  });
  if (err) return NewError("cannot save file into shared directory: " + err->Text());
  return nullptr;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
