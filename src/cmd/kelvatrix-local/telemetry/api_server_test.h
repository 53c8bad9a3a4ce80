/*
 * Accepts telemetry posts on three fixed paths and records them for later checks. One handler
 * serves all three and appends under a mutex, and tests read copies taken under the same mutex, in
 * the order the posts were recorded.
 */
#pragma once
// Test support: a fake API service on the loopback address that keeps every posted
// body with its path and media types, answering 200 in the binary record encoding.

#include <mutex>
#include <string>
#include <vector>

#include "encoding/encoding.h"
#include "osutils/http_server_test.h"

namespace kelvatrix::cmd::kelvatrix_local::telemetry::testing {

struct Posted {
  std::string Path;
  std::string ContentType;
  std::string Accept;
  std::string Body;

  template <class T>
  T Decode() const {
    T value{};
    // A body that does not decode marks the test as failed but does not stop it; the caller still
    // gets a value.
    if (Error err = encoding::Binary().DecodeBytes(Body, &value)) ADD_FAILURE() << err->Text();
    return value;
  }
};

class FakeAPIService {
 public:
  FakeAPIService() {
    for (const char* path : {"/v5/report/error", "/v0/telemetry/event", "/v5/telemetry/environment"}) {
      server_.Server().Post(path, [this](const httplib::Request& req, httplib::Response& res) {
        {
          std::lock_guard lock(mu_);
          posted_.push_back({req.path, req.get_header_value("Content-Type"), req.get_header_value("Accept"), req.body});
        }
        res.set_content("", encoding::Binary().ContentType());
      });
    }
    // The routes are registered before the start, so no request can arrive ahead of its handler.
    server_.Start();
  }

  std::string URL() const { return server_.URL(); }
  std::vector<Posted> Posts() {
    std::lock_guard lock(mu_);
    return posted_;
  }
  std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (const Posted& p : Posts()) paths.push_back(p.Path);
    return paths;
  }

 private:
  osutils::testing::LoopbackServer server_;
  std::mutex mu_;
  std::vector<Posted> posted_;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::telemetry::testing
