#pragma once
// A JSON-RPC 2.0 connection with one peer over a framed byte stream. One reader task
// takes every frame: it resolves the answers to our own requests at once and queues
// requests and notifications for one handler task, which serves them one at a time.
// So a handler that awaits an answer of the peer is never stuck behind itself. The
// peer's "$/cancelRequest" takes a queued request out, or cancels the context of the
// one being served; either is answered with the request-cancelled error.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "cmd/kelvatrix-local/cmd/language_server_seam.h"
#include "cmd/kelvatrix-local/language-server/jsonrpc/message.h"
#include "model/errors/error.h"
#include "task/channel.h"
#include "task/context.h"
#include "task/large_stack_thread.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc {

/// What a handler gives for one message: the JSON text of the result (empty means
/// null) or an error, which the peer receives with the code of the standard error
/// inside it (0 when none) and the error's text.
struct HandlerResult {
  std::string Result;
  Error Err;
};

/// Serves the peer's requests and notifications; called on the handler task only.
class Handler {
 public:
  virtual ~Handler() = default;
  /// Handles one message; the answer of a notification is dropped.
  virtual HandlerResult Handle(const task::Context& ctx, const Request& request) = 0;
};

/// The answer to one of our requests.
struct CallResult {
  /// The JSON text of the result ("null" when there was none).
  std::string Result;
  /// The peer's error (a `WireError`), or why no answer came.
  Error Err;
};

class Connection {
 public:
  /// Starts reading `stream` under `ctx`; `handler` must outlive the connection.
  Connection(const task::Context& ctx, std::shared_ptr<cmd::ServerStream> stream, Handler* handler);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  /// Sends a notification; `params` (JSON text) absent sends no "params".
  Error Notify(const task::Context& ctx, std::string_view method, const std::optional<std::string>& params);
  /// Sends a request with the next identifier (integers from 1). Awaited, it blocks
  /// until the answer comes, `ctx` ends or the connection ends; otherwise it returns
  /// once the request is written and its answer is dropped.
  CallResult Call(const task::Context& ctx, std::string_view method, const std::optional<std::string>& params,
                  bool await = true);

  /// Blocks until the connection has ended: the stream ended or failed, or the
  /// context given to the constructor ended.
  void Wait();
  /// Why the connection ended (the stream's end is `encoding::ErrEndOfInput`); null
  /// while it runs.
  Error Err() const;
  /// Ends the connection and closes the stream; gives the stream's close error.
  Error Close();

 private:
  void ReadLoop();
  void HandleLoop();
  void Dispatch(const Request& request);
  void CancelRequest(const ID& id);
  Error Write(std::string_view body);
  void End(Error why);

  task::Context ctx_;
  task::CancelFunc cancel_;
  std::shared_ptr<cmd::ServerStream> stream_;
  Handler* handler_;

  mutable std::mutex mu_;
  std::condition_variable queued_;
  std::deque<Request> queue_;
  /// Cancels the context of the request being served: called when "shutdown" or
  /// "exit" arrives, the peer cancels the request or the connection ends.
  task::CancelFunc currentCancel_;
  /// The request being served, and whether the peer cancelled it.
  std::optional<ID> currentId_;
  bool currentCancelledByPeer_ = false;
  std::map<int64_t, task::Channel<Response>> pending_;
  Error err_;
  bool ended_ = false;
  bool closed_ = false;

  std::mutex writeMu_;
  std::atomic<int64_t> lastId_{0};
  task::LargeStackThread handlerThread_;
  std::thread readerThread_;
  std::once_flag joined_;
  std::atomic<std::thread::id> handlerThreadId_;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc
