#pragma once
// The named errors of the configuration store and of file checks on project
// settings.

#include <string>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::model::config {

extern const Error ErrLayerIsImmutable;
extern const Error ErrKeyDoesNotExist;
extern const Error ErrCannotParseValue;
/// A path in a project's settings file that would lead outside the project.
extern const Error ErrPathOutsideProject;

/// The platform's "file does not exist" and "file already exists" (Go's
/// fs.ErrNotExist, fs.ErrExist); file errors of this package declare themselves equal
/// to them by their errno.
extern const Error ErrFileDoesNotExist;
extern const Error ErrFileAlreadyExists;
/// A file larger than what is read of it ("file too large", EFBIG).
extern const Error ErrFileTooLarge;

/// A failed file-system call on a path: "<op> <path>: <reason>" (Go's PathError).
class FileError final : public ErrorObject {
 public:
  FileError(std::string op, std::string path, int errnum) : Op(std::move(op)), Path(std::move(path)), Errno(errnum) {}

  std::string Op;
  std::string Path;
  int Errno;

  std::string Text() const override;
  bool Is(const Error& target) const override;
  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();
};

/// A `FileError` for the current `errno`-style code.
Error NewFileError(std::string_view op, std::string_view path, int errnum);

}  // namespace kelvatrix::model::config
