// Checksum and property files below <cache>/files. The given path and the identifier
// are cleaned as if rooted, so no ".." can leave that folder. MD5 comes from
// libcrypto's EVP interface, used here only.

#include "cache/checksum.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "bytesutil/hex_digest.h"
#include "executil/os_error.h"
#include "executil/read_to_end.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::cache {

namespace {

Error PathError(const char* op, const std::string& path, int e) { return executil::NewOsError(op, path, e); }

class Md5 {
 public:
  Md5() : ctx_(EVP_MD_CTX_new(), EVP_MD_CTX_free) { EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr); }
  void Add(const void* p, std::size_t n) { EVP_DigestUpdate(ctx_.get(), p, n); }
  std::string Hex() {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx_.get(), d, &n);
    return bytesutil::LowerHex(std::string_view(reinterpret_cast<const char*>(d), n));
  }

 private:
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx_;
};

// Adds one file's framing and content; a link to a directory or to nothing adds
// nothing.
Error AddFile(Md5& md5, const std::string& full, const std::string& rel, bool isLink) {
  if (isLink) {
    struct stat st {};
    if (::stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return nullptr;
  }
  int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return PathError("open", full, errno);
  md5.Add(rel.data(), rel.size());
  md5.Add("", 1);
  int e = executil::ReadToEnd(fd, [&](std::string_view chunk) { md5.Add(chunk.data(), chunk.size()); });
  ::close(fd);
  if (e != 0) return PathError("read", full, e);
  md5.Add("", 1);
  return nullptr;
}

// Walks the directory `full` (shown as `rel`) in lexical order of the names.
Error Walk(Md5& md5, const std::string& full, const std::string& rel, int depth) {
  if (depth > 4096) return PathError("walk", full, ELOOP);
  DIR* d = ::opendir(full.c_str());
  if (d == nullptr) return PathError("open", full, errno);
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    std::string childFull = full + "/" + name;
    std::string childRel = rel.empty() ? name : rel + "/" + name;
    struct stat st {};
    if (::lstat(childFull.c_str(), &st) != 0) return PathError("lstat", childFull, errno);
    Error err = S_ISDIR(st.st_mode) ? Walk(md5, childFull, childRel, depth + 1)
                                    : AddFile(md5, childFull, childRel, S_ISLNK(st.st_mode));
    if (err) return err;
  }
  return nullptr;
}

}  // namespace

ChecksumResult PathChecksum(const std::string& path) {
  Md5 md5;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {"", NewInternalError(PathError("lstat", path, errno), path)};
  Error err = S_ISDIR(st.st_mode) ? Walk(md5, path, "", 0) : AddFile(md5, path, ".", S_ISLNK(st.st_mode));
  if (err) return {"", NewInternalError(err, path)};
  return {md5.Hex(), nullptr};
}

}  // namespace kelvatrix::cache
