#pragma once
// Writing and deleting test files below a workspace without following symbolic
// links: a link planted in the project cannot redirect a write or a deletion to a
// place outside it.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "model/errors/error.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {

/// The path of `absolutePath` relative to the directory `workspace`, both cleaned;
/// an error when it lies outside the workspace or is the workspace itself.
struct RelativePathResult {
  std::string Path;
  Error Err;
};
RelativePathResult RelativeBelow(const std::string& workspace, const std::string& absolutePath);

/// Creates the missing directories of `relativePath` below `workspace` (mode 0700), none
/// of them a link. `Directory` is set when the directories could not be made.
struct WriteBelowResult {
  bool Directory = false;
  Error Err;
};
/// Writes the content as the regular file `relativePath` below `workspace` (created
/// with mode 0660), replacing an existing regular file, whose mode, owner and group it
/// keeps, only once the new content is complete on disk. A link or any other kind of
/// file at the place is refused, and so is a file that may not be written. With
/// `expected`, a file that is no longer what it was is left as it is (an error).
WriteBelowResult WriteFileBelow(const std::string& workspace, const std::string& relativePath,
                                std::string_view content, const osutils::FileIdentity* expected = nullptr);

/// What `relativePath` below `workspace` is now, to hand to `WriteFileBelow` later.
struct IdentityBelowResult {
  osutils::FileIdentity Identity;
  Error Err;
};
IdentityBelowResult IdentityOfFileBelow(const std::string& workspace, const std::string& relativePath);

/// The status of `relativePath` below `workspace`, reached without following links
/// (the last element is not followed either).
struct StatBelowResult {
  mode_t Mode = 0;
  Error Err;
};
StatBelowResult StatFileBelow(const std::string& workspace, const std::string& relativePath);

/// Deletes `relativePath` below `workspace` when it is a regular file reached without
/// links; anything else is refused.
Error RemoveFileBelow(const std::string& workspace, const std::string& relativePath);

}  // namespace kelvatrix::cmd::kelvatrix_local::generate
