#pragma once
// Test support: a cpp-httplib server on 127.0.0.1 with a port of the system's choice,
// running on a thread of its own while the object lives.

#include <httplib.h>

#include <string>
#include <chrono>
#include <thread>

namespace kelvatrix::osutils::testing {

class LoopbackServer {
 public:
  // One request per connection: a kept-alive connection of the shared client would
  // hold `Stop` for the server's keep-alive time.
  LoopbackServer() { server_.set_keep_alive_max_count(1); }
  ~LoopbackServer() { Stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  /// The server to add handlers to before `Start`.
  httplib::Server& Server() { return server_; }

  /// Binds a free loopback port and serves on a thread of its own.
  void Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The socket listens from the bind on, so requests queue until the loop runs.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop before the loop runs would be lost and leave the loop waiting forever.
    for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  int Port() const { return port_; }
  /// "http://127.0.0.1:<port>".
  std::string URL() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace kelvatrix::osutils::testing
