/*
 * Looks up the latest version when the last lookup is old enough and tells the user when it
 * differs from the running one. CheckForUpdate reads the time in a mark file under the share
 * directory, asks the service through VersionLatest if that time is too old or the file cannot be
 * read, and then has CheckForUpdateMark write the new time. A lookup that fails returns before the
 * mark is written, so the next call tries again.
 */
#include "bytesutil/words.h"
#include "cmd/kelvatrix-local/cmd/update_check.h"

#include <sys/stat.h>

#include <cerrno>

#include "cmd/kelvatrix-local/cmd/colour.h"
#include "cmd/kelvatrix-local/cmd/update_check_time.h"
#include "executil/os_error.h"
#include "fmt/sprintf.h"
#include "log/log.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"
#include "osutils/http_connection.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

constexpr auto kCheckInterval = std::chrono::hours(6);
constexpr std::string_view kNewVersionNotice =
    "There is a new version of kelvatrix available! Please run `kelvatrix update`.";

// Makes one request; the retries are up to the caller. A status other than 200 is an error, so
// that an error page is not taken for a version, and the body is trimmed so that a final newline
// does not make equal versions differ.
VersionLatestResult VersionAttempt(const UpdateService& service) {
  osutils::HTTPRequest request;
  request.URL = service.URL + "/local/latest/version";
  request.KeepHTTPS = true;
  osutils::HTTPResult r = service.HTTP().Do(request);
  if (r.Err) return {{}, NewError("cannot download version file: " + r.Err->Text())};
  if (r.Response.StatusCode != 200) {
    return {{}, NewError(fmt::Sprintf("cannot download version file: status %d %s", r.Response.StatusCode,
                                      std::string(StatusReason(r.Response.Status))))};
  }
  return {bytesutil::TrimSpace(r.Response.Body), nullptr};
}

}  // namespace

VersionLatestResult VersionLatest(const UpdateService& service) {
  if (Error err = CheckDownloadServiceURL(service.URL)) return {{}, err};
  std::string latest;
  task::RetryOptions options;
  options.Attempts = 3;
  options.Delay = std::chrono::seconds(2);
  options.RandomExtra = true;
  options.LastErrorOnly = false;
  options.Sleep = service.Sleep;
  // Each attempt overwrites latest, so after a success it holds that attempt's answer; after a
  // failure it is dropped.
  Error err = task::Retry(
      [&]() -> Error {
        VersionLatestResult r = VersionAttempt(service);
        latest = r.Version;
        return r.Err;
      },
      options);
  if (err) return {{}, err};
  return {latest, nullptr};
}

Error CheckForUpdateMark(const std::string& sharePath, const UpdateService& service) {
  std::string text = FormatRFC3339Nano(service.Now());
  if (Error err = osutils::MakeDirectories(sharePath, 0750)) {
    return NewInternalError(NewError("cannot create shared directory: " + err->Text()), sharePath);
  }
  std::string path = osutils::JoinPath(sharePath, kUpdateCheckMark);
  Error err = osutils::WriteFileAtomically(path, text, 0660);
  // The mark's mode is fixed, whatever the file-creation mask.
  if (!err && ::chmod(path.c_str(), 0660) != 0) err = executil::NewOsError("chmod", path, errno);
  if (err) return NewInternalError(NewError("could not write to lastChecked file: " + err->Text()), path);
  return nullptr;
}

UpdateCheckResult CheckForUpdate(const std::string& sharePath, std::string_view version,
                                 const UpdateService& service) {
  if (version == "development" || service.URL.empty()) return {};
  std::string path = osutils::JoinPath(sharePath, kUpdateCheckMark);
  osutils::ReadFileResult mark = osutils::ReadFile(path);
  // A mark that cannot be read, as on a first run, leads straight to the lookup, while one that is
  // read but holds no valid time ends the check with an error.
  if (!mark.Err) {
    ParsedTime last = ParseRFC3339(bytesutil::TrimSpace(mark.Bytes));
    if (last.Err) {
      return {false, false,
              NewError(fmt::Sprintf("cannot unmarshal time from lastUpdateChecked file %s: %s", path, last.Err->Text()))};
    }
    // With a mark of 10:00, a call at 15:59 compares it with 09:59 and skips the lookup; at 16:00
    // the two are equal and the lookup runs.
    if (last.Time > service.Now() - kCheckInterval) return {};
  }
  log::Info("Checking for updates");
  VersionLatestResult latest = VersionLatest(service);
  if (latest.Err) return {false, false, latest.Err};
  // Compared as text without any order, so a different version counts whichever number is higher.
  bool newer = latest.Version != version;
  if (newer) {
    // Black on green on a terminal; a log file or a pipe gets the plain text.
    log::Info(Coloured(service.ColourNotice, "\x1b[0;30m\x1b[0;102m", kNewVersionNotice));
  } else {
    log::Info("Latest version already installed");
  }
  if (Error err = CheckForUpdateMark(sharePath, service)) return {newer, true, err};
  return {newer, true, nullptr};
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
