/*
 * Defines the store's named errors and a file error that keeps the raw errno. Matching goes
 * through `FileError::Is`, which maps that number to a named error, so callers can test for a
 * missing file without knowing platform codes.
 */
#include "model/config/errors.h"

#include <cerrno>

#include "executil/os_error.h"
#include "reflect/record.h"

namespace kelvatrix::model::config {

const Error ErrLayerIsImmutable = NewError("layer cannot be changed because it is immutable");
const Error ErrKeyDoesNotExist = NewError("key does not exist");
const Error ErrCannotParseValue = NewError("cannot parse value");
const Error ErrPathOutsideProject = NewError("path must be relative and stay inside the project");
const Error ErrFileDoesNotExist = NewError("file does not exist");
const Error ErrFileAlreadyExists = NewError("file already exists");
const Error ErrFileTooLarge = NewError("file too large");

std::string FileError::Text() const { return Op + " " + Path + ": " + executil::ErrnoText(Errno); }

bool FileError::Is(const Error& target) const {
  if (target == ErrFileDoesNotExist) return Errno == ENOENT;
  // Two codes count as "already exists": a directory that is not empty matches as well.
  if (target == ErrFileAlreadyExists) return Errno == EEXIST || Errno == ENOTEMPTY;
  if (target == ErrFileTooLarge) return Errno == EFBIG;
  return false;
}

// The record is built on the first call and reused afterwards; `DynamicType` reports the pointer
// type made from it.
const reflect::Type* FileError::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<FileError>("io/fs", "PathError")
                                      .Field<&FileError::Op>("Op")
                                      .Field<&FileError::Path>("Path")
                                      .Field<&FileError::Errno>("Err")
                                      .Build();
  return t;
}

const reflect::Type* FileError::DynamicType() const { return ErrorPointerType(ReflectType()); }

Error NewFileError(std::string_view op, std::string_view path, int errnum) {
  return std::make_shared<FileError>(std::string(op), std::string(path), errnum);
}

}  // namespace kelvatrix::model::config
