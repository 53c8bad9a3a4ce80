/*
 * Describes the `coverage-file` option and writes coverage to the path it holds. The path is made
 * absolute and normalised first, then its directories are made from the top down, and the JSON is
 * written last.
 */
#include "cmd/kelvatrix-local/cmd/coverage_output_options.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "executil/os_error.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"
#include "symbolicexecution/coverage/data.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* CoverageOutputOptions::ReflectType() {
  static const reflect::Type* t =
      frame::CommandRecordBuilder<CoverageOutputOptions>(kPackage, "CoverageOutputOptions")
          .Field<&CoverageOutputOptions::CoverageFilePath>(
              "CoverageFilePath",
              {.option = "coverage-file", .description = "The file path where the coverage should be written to."})
          .Build();
  return t;
}

Error CoverageOutputOptions::CreateCoverageFile(const symbolicexecution::coverage::Data& data) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path absolute = fs::absolute(CoverageFilePath, ec);
  if (ec) return NewInternalError(NewError(ec.message()), CoverageFilePath);
  // Resolves dots by text, so `/t/a/../b/c.json` becomes `/t/b/c.json` and no directory `a` is
  // made on the way.
  absolute = absolute.lexically_normal();
  fs::path directory = absolute.parent_path();
  std::string walked;
  // For `/t/b` this tries `/`, `/t` and `/t/b`. An entry that exists is accepted, even a regular
  // file, in which case the write below fails instead.
  for (const fs::path& element : directory) {
    walked = (fs::path(walked) / element).string();
    if (::mkdir(walked.c_str(), 0750) != 0 && errno != EEXIST) {
      return executil::NewOsError("mkdir", walked, errno);
    }
  }
  if (Error err = osutils::WriteFileAtomically(absolute.string(), data.MarshalJSON(), 0666)) {
    return NewInternalError(err, absolute.string());
  }
  return nullptr;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
