/*
 * Two byte sources for a child's input: one copies out of a string it holds, the other only names
 * a descriptor and reports end of file if read.
 */
#include "executil/reader.h"

#include <algorithm>
#include <cstring>

namespace kelvatrix::executil {

namespace {

class StringReader final : public Reader {
 public:
  explicit StringReader(std::string bytes) : bytes_(std::move(bytes)) {}
  ReadResult Read(char* buf, std::size_t n) override {
    std::size_t k = std::min(n, bytes_.size() - pos_);
    std::memcpy(buf, bytes_.data() + pos_, k);
    pos_ += k;
    // Eof comes along with the last bytes: 5 bytes read with n = 8 give N = 5 and Eof true.
    return ReadResult{k, pos_ == bytes_.size(), nullptr};
  }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

class FdReader final : public Reader {
 public:
  explicit FdReader(int fd) : fd_(fd) {}
  ReadResult Read(char*, std::size_t) override { return ReadResult{0, true, nullptr}; }
  int Fd() const override { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::shared_ptr<Reader> NewStringReader(std::string bytes) {
  return std::make_shared<StringReader>(std::move(bytes));
}

std::shared_ptr<Reader> NewFdReader(int fd) { return std::make_shared<FdReader>(fd); }

}  // namespace kelvatrix::executil
