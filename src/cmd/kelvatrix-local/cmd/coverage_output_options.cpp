#include "cmd/kelvatrix-local/cmd/coverage_output_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "executil/os_error.h"
#include "model/errors/internal_error.h"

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

CreateCoverageFileResult CoverageOutputOptions::CreateCoverageFile() const {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path absolute = fs::absolute(CoverageFilePath, ec);
  if (ec) return {-1, NewInternalError(NewError(ec.message()), CoverageFilePath)};
  absolute = absolute.lexically_normal();
  fs::path directory = absolute.parent_path();
  std::string walked;
  for (const fs::path& element : directory) {
    walked = (fs::path(walked) / element).string();
    if (::mkdir(walked.c_str(), 0750) != 0 && errno != EEXIST) {
      return {-1, executil::NewOsError("mkdir", walked, errno)};
    }
  }
  int fd = ::open(absolute.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return {-1, NewInternalError(executil::NewOsError("open", absolute.string(), errno), absolute.string())};
  return {fd, nullptr};
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
