// Unpacking a zip archive held in memory with libzip.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <cerrno>

#include "cmd/kelvatrix-local/cmd/install_unpack.h"
#include "executil/os_error.h"
#include "fmt/sprintf.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

constexpr mode_t kDirectoryMode = 0700;

Error ZipError(zip_error_t* e) {
  // Content that is no zip archive gets a fixed message; other failures carry libzip's own text.
  if (zip_error_code_zip(e) == ZIP_ER_NOZIP) return NewError("zip: not a valid zip file");
  return NewError(std::string("zip: ") + zip_error_strerror(e));
}

// A name that stays below the directory it is unpacked into.
bool IsLocalName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return false;
  }
  std::size_t start = 0;
  // With "<=", the empty element after a trailing slash is visited too, and the loop ends once
  // `start` is one past the size. Whole elements are compared: "a/../b" is refused, "a..b" is
  // accepted.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// The defaults describe a plain file and stand when the attributes cannot be read.
struct EntryKind {
  bool Directory = false;
  bool Link = false;
  mode_t Mode = 0644;
};

// The type and permission bits recorded for the entry; archives not made on Unix
// record only a read-only bit.
EntryKind KindOf(zip_t* za, zip_uint64_t index, std::string_view name) {
  EntryKind kind;
  kind.Directory = name.ends_with('/');
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return kind;
  if (opsys == ZIP_OPSYS_UNIX) {
    // Unix archives keep the file's st_mode in the upper 16 bits: 0x81ED0000 gives 0100755, a
    // regular file with mode 0755.
    mode_t mode = attributes >> 16;
    kind.Link = S_ISLNK(mode);
    kind.Directory = kind.Directory || S_ISDIR(mode);
    kind.Mode = mode & 0777;
  } else {
    kind.Mode = (attributes & 0x01) != 0 ? 0444 : 0666;
  }
  return kind;
}

// Owns the libzip handle. A constructor cannot return an error, so a failed open is kept until
// Unpack reports it.
class Archive {
 public:
  Archive(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It is not copied either, so `bytes` must stay
    // valid as long as the archive is open.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) {
      za_ = zip_open_from_source(source, ZIP_RDONLY, &error);
      // A successful open takes over the source; after a failed one it still belongs to the caller
      // and has to be freed here.
      if (za_ == nullptr) zip_source_free(source);
    }
    if (za_ == nullptr) openError_ = ZipError(&error);
    zip_error_fini(&error);
  }
  ~Archive() {
    if (za_ != nullptr) zip_discard(za_);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  Error Unpack(const std::string& directory) {
    if (openError_) return openError_;
    if (Error err = osutils::MakeDirectories(directory, kDirectoryMode)) return err;
    zip_int64_t count = zip_get_num_entries(za_, 0);
    // Entries are unpacked in archive order, and the first failure stops the loop, leaving earlier
    // entries on disk.
    for (zip_int64_t i = 0; i < count; ++i) {
      if (Error err = UnpackEntry(static_cast<zip_uint64_t>(i), directory)) return err;
    }
    return nullptr;
  }

 private:
  Error UnpackEntry(zip_uint64_t index, const std::string& directory) {
    // Asks for the name as stored, without conversion, so the check below sees the same bytes that
    // form the path.
    const char* rawName = zip_get_name(za_, index, ZIP_FL_ENC_RAW);
    if (rawName == nullptr) return ZipError(zip_get_error(za_));
    std::string name = rawName;
    if (!IsLocalName(name)) return NewError(fmt::Sprintf("zip: insecure file path %q", name));
    EntryKind kind = KindOf(za_, index, name);
    if (kind.Link) return NewError(fmt::Sprintf("zip: %q is a link, which is not unpacked", name));
    std::string path = osutils::JoinPath(directory, name);
    // Directories get the fixed mode, not the one recorded in the archive.
    if (kind.Directory) return osutils::MakeDirectories(path, kDirectoryMode);
    // An archive may list a file before its directory, or not list the directory at all.
    if (Error err = osutils::MakeDirectories(osutils::ParentDirectory(path), kDirectoryMode)) return err;

    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return executil::NewOsError("open", path, errno);
    Error err = CopyEntry(index, name, fd, path);
    // Set through the open descriptor after the copy, so even a recorded mode of 0444 does not
    // hinder the writing.
    if (!err && ::fchmod(fd, kind.Mode) != 0) err = executil::NewOsError("chmod", path, errno);
    // The descriptor is closed in either case, but a close error is reported only when nothing
    // failed earlier.
    if (::close(fd) != 0 && !err) err = executil::NewOsError("close", path, errno);
    return err;
  }

  Error CopyEntry(zip_uint64_t index, const std::string& name, int fd, const std::string& path) {
    zip_file_t* file = zip_fopen_index(za_, index, 0);
    if (file == nullptr) return ZipError(zip_get_error(za_));
    std::array<char, 1 << 16> buffer{};
    Error err;
    for (;;) {
      zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
      if (n < 0) {
        // The message belongs to the open entry, so it is copied before zip_fclose frees it.
        err = NewError("zip: " + name + ": " + zip_error_strerror(zip_file_get_error(file)));
        break;
      }
      if (n == 0) break;
      // Leaves the loop rather than returning, so that the entry is closed below.
      if ((err = writeAll(fd, std::string_view(buffer.data(), static_cast<std::size_t>(n)), path))) break;
    }
    zip_fclose(file);
    return err;
  }

  // Null exactly when openError_ is set.
  zip_t* za_ = nullptr;
  Error openError_;
};

}  // namespace

Error unpackZipArchive(std::string_view bytes, const std::string& directory) {
  Archive archive(bytes);
  return archive.Unpack(directory);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
