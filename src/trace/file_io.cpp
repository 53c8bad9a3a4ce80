/*
 * Wraps file descriptors for reading a trace as a stream and for writing a page, and turns failed
 * system calls into errors with the operation and path. The input stream draws on Buffer, so going
 * back to the start has to reset descriptor, buffer and stream together. Both classes mark the
 * descriptor as -1 before closing it, so an explicit Close followed by the destructor closes it
 * once.
 */
#include "trace/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "executil/os_error.h"

namespace kelvatrix::trace {

class InputFile::Buffer final : public std::streambuf {
 public:
  // An empty get area makes the first read call underflow.
  explicit Buffer(int fd) : fd_(fd) { setg(data_.data(), data_.data(), data_.data()); }

  int Fd() const { return fd_; }
  void Closed() { fd_ = -1; }
  void Reset() { setg(data_.data(), data_.data(), data_.data()); }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (fd_ < 0) return traits_type::eof();
    ssize_t n;
    do {
      n = ::read(fd_, data_.data(), data_.size());
    } while (n < 0 && errno == EINTR);
    // A failed read ends the input like its end; the readers then report the cut.
    if (n <= 0) return traits_type::eof();
    setg(data_.data(), data_.data(), data_.data() + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  int fd_;
  std::array<char, 4096> data_{};
};

// The stream takes the buffer's pointer, so buffer_ must stay declared before stream_.
InputFile::InputFile(int fd, std::string path)
    : buffer_(std::make_unique<Buffer>(fd)), stream_(buffer_.get()), path_(std::move(path)) {}

// A destructor cannot report a failed close; callers who need that error call Close first.
InputFile::~InputFile() { Close(); }

InputFile::OpenResult InputFile::Open(const std::string& path) {
  // Without blocking, so that a FIFO cannot hold the run; a trace is read twice, so
  // only a regular file will do.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {nullptr, executil::NewOsError("open", path, errno)};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {nullptr, NewError("open " + path + ": not a regular file")};
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The constructor is private, so std::make_unique could not call it.
  return {std::unique_ptr<InputFile>(new InputFile(fd, path)), nullptr};
}

Error InputFile::Rewind() {
  if (::lseek(buffer_->Fd(), 0, SEEK_SET) < 0) return executil::NewOsError("seek", path_, errno);
  buffer_->Reset();
  // A stream that has hit the end keeps its end and failure flags, and later reads would fail at
  // once.
  stream_.clear();
  return nullptr;
}

Error InputFile::Close() {
  int fd = buffer_->Fd();
  if (fd < 0) return nullptr;
  buffer_->Closed();
  if (::close(fd) != 0) return executil::NewOsError("close", path_, errno);
  return nullptr;
}

OutputFile::CreateResult OutputFile::Create(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return {nullptr, executil::NewOsError("open", path, errno)};
  return {std::unique_ptr<OutputFile>(new OutputFile(fd, path)), nullptr};
}

OutputFile::~OutputFile() { Close(); }

Error OutputFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return executil::NewOsError("write", path_, errno);
    // A write may take only part: if 4096 of 10000 bytes are taken, the loop continues with the
    // other 5904.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return nullptr;
}

Error OutputFile::Close() {
  if (fd_ < 0) return nullptr;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return executil::NewOsError("close", path_, errno);
  return nullptr;
}

}  // namespace kelvatrix::trace
