/*
 * Fetches the latest executable over HTTP into a fresh directory while drawing its progress.
 * downloadLatestExecutable checks the address, makes the directory and file, and passes the open
 * descriptor to Download, which streams the body into it piece by piece. Directory is filled in as
 * soon as it exists, also when a later step fails, because the caller relies on it to clean up.
 */
#include "cmd/kelvatrix-local/cmd/command_update_download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "cmd/kelvatrix-local/cmd/install_unpack.h"
#include "cmd/standard_output.h"
#include "executil/os_error.h"
#include "fmt/sprintf.h"
#include "osutils/files.h"
#include "osutils/http_connection.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

// Counts a megabyte as 1,000,000 bytes, so 1500000 gives "1.5 MB".
std::string Megabytes(int64_t bytes) { return fmt::Sprintf("%.1f MB", static_cast<double>(bytes) / 1e6); }

// A one-line byte counter, redrawn when the shown percentage changes.
class ProgressBar {
 public:
  void Start(int64_t total) {
    total_ = total;
    Draw();
  }
  void Add(std::size_t n) {
    done_ += static_cast<int64_t>(n);
    Draw();
  }
  void Finish() {
    // Ends the redrawn line; nothing is printed when the bar was never drawn, as after a 404.
    if (started_) (void)WriteStandardOutput("\n");
  }

 private:
  void Draw() {
    // Multiplying first keeps the whole-number percentage exact: 512 of 2048 bytes gives 51200 /
    // 2048 = 25. A total of zero or less means the size is not known, marked by -1.
    int percent = total_ > 0 ? static_cast<int>(done_ * 100 / total_) : -1;
    // With a known size, chunks that leave the percentage as it was draw nothing. With an unknown
    // size each chunk redraws, since the byte count is all there is to show.
    if (started_ && percent == shown_ && total_ > 0) return;
    started_ = true;
    shown_ = percent;
    std::string line = total_ > 0 ? fmt::Sprintf("\rdownloading %3d%% (%s/%s)", percent, Megabytes(done_), Megabytes(total_))
                                  : fmt::Sprintf("\rdownloading (%s)", Megabytes(done_));
    (void)WriteStandardOutput(line);
  }

  int64_t total_ = -1;
  int64_t done_ = 0;
  // Starts at a value that Draw can't compute, which gives -1 or a percentage from 0 up.
  int shown_ = -2;
  bool started_ = false;
};

// Downloads into the open file `fd`.
Error Download(const UpdateService& service, int fd, const std::string& path) {
  ProgressBar bar;
  // Carries the status from the header callback to the body callback, which is given only bytes.
  // While it is still 0, body bytes are dropped.
  int status = 0;
  osutils::HTTPRequest request;
  request.URL = service.URL + "/local/latest/kelvatrix-linux-x86_64";
  request.KeepHTTPS = true;
  request.OnHeaders = [&](const osutils::HTTPResponse& r) {
    status = r.StatusCode;
    if (status == 200) bar.Start(r.ContentLength);
  };
  request.BodyWriter = [&](std::string_view bytes) -> Error {
    if (status != 200) return nullptr;  // an error page is not the program
    bar.Add(bytes.size());
    return writeAll(fd, bytes, path);
  };
  osutils::HTTPResult r = service.HTTP().Do(request);
  // Comes before the error checks, so that a message printed afterwards starts on a line of its
  // own.
  bar.Finish();
  if (r.Err) return r.Err;
  if (r.Response.StatusCode != 200) {
    return NewError(fmt::Sprintf("downloading file failed with status code %d: %s", r.Response.StatusCode,
                                 std::string(StatusReason(r.Response.Status))));
  }
  return nullptr;
}

}  // namespace

DownloadResult downloadLatestExecutable(const UpdateService& service) {
  DownloadResult out;
  if (service.URL.empty()) return {{}, {}, NewError("no download service configured")};
  // The address is checked before the directory is made, so a refused one leaves nothing to
  // remove.
  if (Error err = CheckDownloadServiceURL(service.URL)) return {{}, {}, err};
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = osutils::JoinPath(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp", "kelvatrix-update-XXXXXX");
  // mkdtemp replaces the six X characters in place and creates the directory with mode 0700, so
  // dir holds the real name only after this call.
  if (::mkdtemp(dir.data()) == nullptr) return {{}, {}, executil::NewOsError("mkdir", dir, errno)};
  out.Directory = dir;
  out.Path = osutils::JoinPath(dir, "kelvatrix");
  // Made anew, never through a link someone planted.
  int fd = ::open(out.Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  // Returns with Directory set, so the caller can still remove it.
  if (fd < 0) {
    out.Err = executil::NewOsError("open", out.Path, errno);
    return out;
  }
  out.Err = Download(service, fd, out.Path);
  // Executable before it is moved into place.
  if (!out.Err && ::fchmod(fd, 0755) != 0) out.Err = executil::NewOsError("chmod", out.Path, errno);
  // A write error may surface only on close, so this counts as a failed download, unless an
  // earlier error is already there to be kept.
  if (::close(fd) != 0 && !out.Err) out.Err = executil::NewOsError("close", out.Path, errno);
  return out;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
