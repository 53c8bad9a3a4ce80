#pragma once
// What the update check and the `update` command reach outside the program: the
// download service's address (a build setting, none by default), the connection,
// the clock and the waits. Tests put a loopback server and a recording clock in.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "model/errors/error.h"
#include "task/retry.h"

namespace kelvatrix::osutils {
class HTTPConnection;
}

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// The configured address of the download service (scheme and host); empty when the
/// build configured none.
std::string_view DownloadServiceURL();

/// No error when the address may be used: https, or plain http to a loopback host
/// (test servers only), so that no executable travels unprotected.
Error CheckDownloadServiceURL(std::string_view url);

/// The reason phrase of a status such as "404 Not Found" ("Not Found").
std::string_view StatusReason(std::string_view status);

struct UpdateService {
  /// The download service's address; empty means no service.
  std::string URL = std::string(DownloadServiceURL());
  /// The program's own version, compared with the latest one.
  std::string ProgramVersion;
  /// Null means the process-wide shared connection.
  osutils::HTTPConnection* Connection = nullptr;
  std::function<std::chrono::system_clock::time_point()> Now = [] { return std::chrono::system_clock::now(); };
  /// Waits between attempts; a real sleep when unset.
  task::Sleeper Sleep;
  /// Where `update` installs the new executable, and how it is found afterwards.
  std::string InstallPath = "/usr/local/bin/kelvatrix";
  /// Whether the notice of a newer version is coloured (the log is a terminal).
  bool ColourNotice = false;

  UpdateService();
  /// The connection to use.
  osutils::HTTPConnection& HTTP() const;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
