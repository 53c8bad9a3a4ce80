#pragma once
// `HTTP`: the one `Client`. Every request runs on a task of its own under a retry
// policy of three attempts; `Close` waits for the requests still under way.

#include <map>
#include <memory>
#include <optional>

#include "client/http/client.h"
#include "task/retry.h"
#include "task/wait_group.h"

namespace kelvatrix::osutils {
class HTTPConnection;
class HTTPHeader;
}

namespace kelvatrix::client::http {

/// "status is not OK": an error reply that is not in the client's encoding.
extern const Error ErrStatusIsNotOK;
/// "redo the request": the service answered 502.
extern const Error ErrRedoRequest;

/// The attempts per request.
inline constexpr unsigned HTTPClientRetryCount = 3;

class HTTP final : public Client, public std::enable_shared_from_this<HTTP> {
 public:
  HTTP(osutils::HTTPConnection& connection, const encoding::Encoding& encoding);

  void AddDefaultHeader(std::string_view name, std::string_view value) override;
  Error Close() override;
  Error Delete(std::string_view path, ResultTarget result, Callback callback) override;
  const encoding::Encoding& Encoding() const override { return *encoding_; }
  Error Get(std::string_view path, ResultTarget result, Callback callback) override;
  Error Post(std::string_view path, reflect::Any payload, ResultTarget result, Callback callback) override;
  Error Put(std::string_view path, reflect::Any payload, ResultTarget result, Callback callback) override;
  void SetEncoding(const encoding::Encoding& encoding) override { encoding_ = &encoding; }
  void SetURL(std::string_view url) override;
  std::string URL() const override { return url_; }

  /// Replaces the waiting between attempts (tests record the waits instead).
  void SetSleeper(task::Sleeper sleep) { sleep_ = std::move(sleep); }

 private:
  Error request(std::string method, std::string_view path, reflect::Any payload, ResultTarget result,
                Callback callback);
  Error attempt(const std::string& method, const std::string& url, const reflect::Any& payload,
                ResultTarget result) const;

  osutils::HTTPConnection* http_;
  const encoding::Encoding* encoding_;
  std::optional<std::map<std::string, std::string>> defaultHeader_;
  std::string url_;
  task::WaitGroup messageQueue_;
  task::Sleeper sleep_;
};

/// A new client on the connection client, sending records in the encoding.
std::shared_ptr<HTTP> NewHTTP(osutils::HTTPConnection& connection, const encoding::Encoding& encoding);

/// Whether a reply's "Content-Type" names the expected type: one of its pieces
/// between ";" equals it exactly, nothing trimmed. A reply without the header never does.
bool ContentTypeMatches(const osutils::HTTPHeader& header, std::string_view expected);

}  // namespace kelvatrix::client::http
