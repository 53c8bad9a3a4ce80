/*
 * Supplies the download service's address set at build time, the rule for which addresses may be
 * used, and the fallbacks behind UpdateService's fields.
 */
#include "cmd/kelvatrix-local/cmd/update_check_service.h"

#include "cmd/version.h"
#include "fmt/sprintf.h"
#include "osutils/http_connection.h"

#ifndef KELVATRIX_DOWNLOAD_SERVICE_URL
// A build may define the address itself; this default applies only when it did not.
#define KELVATRIX_DOWNLOAD_SERVICE_URL ""
#endif

namespace kelvatrix::cmd::kelvatrix_local::cmd {

std::string_view DownloadServiceURL() { return KELVATRIX_DOWNLOAD_SERVICE_URL; }

Error CheckDownloadServiceURL(std::string_view url) {
  if (osutils::IsHTTPSOrLoopbackURL(url)) return nullptr;
  return NewError(fmt::Sprintf("download service address must use https: %q", url));
}

std::string_view StatusReason(std::string_view status) {
  std::size_t blank = status.find(' ');
  // A status without a blank, such as "404", gives an empty reason.
  return blank == std::string_view::npos ? std::string_view() : status.substr(blank + 1);
}

UpdateService::UpdateService() : ProgramVersion(Version()) {}

osutils::HTTPConnection& UpdateService::HTTP() const {
  return Connection != nullptr ? *Connection : osutils::SharedHTTPConnection();
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
