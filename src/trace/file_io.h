#pragma once
// The trace file read through one buffer of 4096 bytes and the page file written, both
// closed explicitly, since a failed close is part of the operation's result.

#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::trace {

/// A file opened for reading.
class InputFile {
 public:
  struct OpenResult;
  /// Opens `path`; the error is the platform's ("open <path>: <reason>").
  static OpenResult Open(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  /// The buffered stream over the file.
  std::istream& Stream() { return stream_; }
  /// Moves back to the file's start, dropping what the buffer holds.
  Error Rewind();
  /// Closes the file; later calls do nothing.
  Error Close();

 private:
  class Buffer;
  InputFile(int fd, std::string path);
  std::unique_ptr<Buffer> buffer_;
  std::istream stream_;
  std::string path_;
};

struct InputFile::OpenResult {
  std::unique_ptr<InputFile> File;
  Error Err;
};

/// A file created (or truncated) for reading and writing with mode 0666 before the
/// umask.
class OutputFile {
 public:
  struct CreateResult;
  static CreateResult Create(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Writes all of `bytes`; the error is the platform's ("write <path>: <reason>").
  Error Write(std::string_view bytes);
  Error Close();

 private:
  OutputFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

struct OutputFile::CreateResult {
  std::unique_ptr<OutputFile> File;
  Error Err;
};

}  // namespace kelvatrix::trace
