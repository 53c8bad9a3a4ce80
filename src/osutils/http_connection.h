#pragma once
// `HTTPConnection`: the one transport for HTTP requests to outside services (the API
// and download services, language-model services, Maven repositories). The process
// shares one (`SharedHTTPConnection`) so that connections are reused and cookies live
// for the life of the process. libcurl stays inside http_connection.cpp.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/errors/error.h"
#include "task/context.h"

namespace kelvatrix::osutils {

/// Header fields in the order they are sent or arrived; names compare without case.
class HTTPHeader {
 public:
  /// The first value of the field, or empty.
  std::string Get(std::string_view name) const;
  /// Whether the field is present at all.
  bool Has(std::string_view name) const;
  /// Replaces every field of that name by one with this value.
  void Set(std::string_view name, std::string_view value);
  /// Adds a field, keeping earlier ones of the same name.
  void Add(std::string_view name, std::string_view value);
  const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields_; }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

/// The canonical form of a header name (Go's `CanonicalMIMEHeaderKey`:
/// "content-type" is "Content-Type"); a name with characters outside a token is kept.
std::string CanonicalHeaderKey(std::string_view name);

/// The reply's status line and headers; `Body` is filled unless the request streams it.
struct HTTPResponse {
  int StatusCode = 0;
  /// Code and reason as Go's `Status` has them: "404 Not Found".
  std::string Status;
  HTTPHeader Header;
  /// The announced body length, -1 when unknown.
  int64_t ContentLength = -1;
  std::string Body;
};

struct HTTPRequest {
  std::string Method = "GET";
  std::string URL;
  HTTPHeader Header;
  /// Sent as the body when `HasBody` (also when empty).
  std::string Body;
  bool HasBody = false;
  /// Ends the request early with the context's error.
  task::Context Context;
  /// Called once the status line and headers arrived, before any body byte.
  std::function<void(const HTTPResponse&)> OnHeaders;
  /// When set, receives the body piece by piece instead of `HTTPResponse::Body`; an
  /// error stops the transfer and becomes the request's error.
  std::function<Error(std::string_view)> BodyWriter;
  /// An https request follows no redirect to plain http (downloads of programs).
  bool KeepHTTPS = false;
};

struct HTTPResult {
  HTTPResponse Response;
  /// A transport failure; a reply of any status is no error.
  Error Err;
};

/// The limits of a connection client; a zero limit is no limit.
struct HTTPConnectionSettings {
  /// Connection set-up (name look-up, TCP and TLS).
  std::chrono::milliseconds ConnectTimeout{30000};
  std::chrono::seconds KeepAliveInterval{30};
  /// TLS handshake, counted within the connection set-up.
  std::chrono::milliseconds TLSHandshakeTimeout{10000};
  /// From the request having been sent to the reply's headers.
  std::chrono::milliseconds ResponseHeaderTimeout{10000};
  std::chrono::milliseconds ExpectContinueTimeout{1000};
  /// A request that moves no byte for this long fails; there is no limit on a whole
  /// request that keeps moving (downloads of the program take a while).
  std::chrono::milliseconds StallTimeout{30000};
};

/// Sends HTTP and HTTPS requests (at most 10 redirects, no proxy, cookies kept in
/// memory). Safe to use from many threads at once.
class HTTPConnection {
 public:
  explicit HTTPConnection(HTTPConnectionSettings settings = {});
  ~HTTPConnection();
  HTTPConnection(const HTTPConnection&) = delete;
  HTTPConnection& operator=(const HTTPConnection&) = delete;

  /// Sends one request and reads the whole reply.
  HTTPResult Do(const HTTPRequest& request);

  const HTTPConnectionSettings& Settings() const { return settings_; }

 private:
  struct Shared;
  HTTPConnectionSettings settings_;
  std::unique_ptr<Shared> shared_;
};

/// The process-wide connection client.
HTTPConnection& SharedHTTPConnection();

/// Whether the URL's host is a loopback address ("localhost", 127.0.0.0/8, "::1").
bool IsLoopbackURL(std::string_view url);

/// Whether an outside service may be reached at the URL: over https, or over plain
/// http only on this machine (test servers).
bool IsHTTPSOrLoopbackURL(std::string_view url);

}  // namespace kelvatrix::osutils
