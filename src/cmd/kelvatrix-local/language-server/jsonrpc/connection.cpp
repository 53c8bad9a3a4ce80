#include "cmd/kelvatrix-local/language-server/jsonrpc/connection.h"

#include <algorithm>

#include "cmd/kelvatrix-local/language-server/jsonrpc/framing.h"
#include "cmd/kelvatrix-local/language-server/jsonrpc/wire_error.h"
#include "log/log.h"
#include "model/errors/joined_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc {

namespace {

const Error ErrConnectionEnded = NewError("the JSON RPC connection has ended");

// The message a standard error is answered with: its own, without the details joined
// to it, which only the log gets.
std::string StandardMessage(const Error& err) {
  int64_t code = CodeOf(err);
  for (const Error& standard : {ErrUnknown, ErrParse, ErrInvalidRequest, ErrMethodNotFound, ErrInvalidParams,
                                ErrInternal, ErrServerOverloaded, ErrRequestCancelled}) {
    if (static_cast<const WireError&>(*standard).Code == code) return standard->Text();
  }
  return err->Text();
}

}  // namespace

Connection::Connection(const task::Context& ctx, std::shared_ptr<cmd::ServerStream> stream, Handler* handler)
    : stream_(std::move(stream)), handler_(handler) {
  task::ContextWithCancel c = task::WithCancel(ctx);
  ctx_ = c.Ctx;
  cancel_ = c.Cancel;
  readerThread_ = std::thread([this] { ReadLoop(); });
  handlerThread_ = task::LargeStackThread([this] { HandleLoop(); });
}

Connection::~Connection() { (void)Close(); }

void Connection::ReadLoop() {
  FrameReader reader(stream_);
  for (;;) {
    FrameResult frame = reader.Next(ctx_);
    if (frame.Err) {
      if (frame.BadHeader) {
        // Past a broken header block the stream cannot be followed.
        log::Errorf("JSON RPC: %s", frame.Err->Text());
        (void)Write(EncodeError(std::nullopt, CodeOf(ErrParse), ErrParse->Text()));
        End(JoinErrors({ErrParse, frame.Err}));
      } else {
        End(frame.Err);
      }
      return;
    }
    DecodedMessage message = DecodeMessage(frame.Body);
    if (message.Err) {
      log::Errorf("JSON RPC: %s", message.Err->Text());
      (void)Write(EncodeError(message.Id, CodeOf(message.Err), StandardMessage(message.Err)));
      continue;
    }
    if (auto* response = std::get_if<Response>(&message.Message)) {
      std::optional<task::Channel<Response>> waiting;
      {
        std::lock_guard lock(mu_);
        auto it = response->Id.IsText() ? pending_.end() : pending_.find(response->Id.AsNumber());
        if (it != pending_.end()) {
          waiting = it->second;
          pending_.erase(it);
        }
      }
      // Answers of requests that nobody awaits are dropped.
      if (waiting) waiting->TrySend(std::move(*response));
      continue;
    }
    Request& request = std::get<Request>(message.Message);
    if (std::optional<ID> cancelled = CancelledRequestID(request)) {
      CancelRequest(*cancelled);
      continue;
    }
    std::lock_guard lock(mu_);
    // The request being served may wait on something that never answers (a model's
    // provider): the end of the session must not queue behind it.
    if ((request.Method == "shutdown" || request.Method == "exit") && currentCancel_) currentCancel_();
    queue_.push_back(std::move(request));
    queued_.notify_all();
  }
}

void Connection::HandleLoop() {
  handlerThreadId_ = std::this_thread::get_id();
  for (;;) {
    Request request;
    {
      std::unique_lock lock(mu_);
      queued_.wait(lock, [&] { return !queue_.empty() || ended_; });
      // What arrived before the stream ended is still served; after the context
      // ended nothing is.
      if (queue_.empty() || ctx_.IsDone()) return;
      request = std::move(queue_.front());
      queue_.pop_front();
      // From here a cancellation finds the request as the one being served.
      currentId_ = request.Id;
      currentCancelledByPeer_ = false;
    }
    Dispatch(request);
  }
}

void Connection::CancelRequest(const ID& id) {
  {
    std::lock_guard lock(mu_);
    if (currentId_ == id) {
      currentCancelledByPeer_ = true;
      if (currentCancel_) currentCancel_();
      return;
    }
    auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const Request& r) { return r.Id == id; });
    // An identifier that is neither served nor waiting was answered already.
    if (queued == queue_.end()) return;
    queue_.erase(queued);
  }
  if (Error err = Write(EncodeError(id, CodeOf(ErrRequestCancelled), ErrRequestCancelled->Text()))) {
    log::Errorf("JSON RPC: cannot answer request %s: %s", id.Plain(), err->Text());
  }
}

void Connection::Dispatch(const Request& request) {
  HandlerResult result;
  // A crash that the handler lets through must not end the connection.
  task::ContextWithCancel served = task::WithCancel(ctx_);
  {
    std::lock_guard lock(mu_);
    currentCancel_ = served.Cancel;
    if (ended_ || currentCancelledByPeer_) served.Cancel();
  }
  Error crash = RecoverPanics([&]() -> Error {
    result = handler_->Handle(served.Ctx, request);
    return nullptr;
  });
  bool cancelledByPeer = false;
  {
    std::lock_guard lock(mu_);
    currentCancel_ = nullptr;
    currentId_.reset();
    cancelledByPeer = currentCancelledByPeer_;
  }
  served.Cancel();
  if (crash) result = {"", crash};
  if (request.IsNotification()) return;
  // What a cancelled request got so far is of no use to the peer.
  if (cancelledByPeer) result = {"", ErrRequestCancelled};
  std::string body = result.Err ? EncodeError(request.Id, CodeOf(result.Err), result.Err->Text())
                                : EncodeResult(request.Id, result.Result);
  if (Error err = Write(body)) log::Errorf("JSON RPC: cannot answer request %s: %s", request.Id->Plain(), err->Text());
}

Error Connection::Write(std::string_view body) {
  std::string frame = EncodeFrame(body);
  std::lock_guard lock(writeMu_);
  return stream_->Write(frame);
}

Error Connection::Notify(const task::Context& ctx, std::string_view method, const std::optional<std::string>& params) {
  if (ctx && ctx.IsDone()) return ctx.Err();
  if (Error err = Err()) return JoinErrors({ErrConnectionEnded, err});
  return Write(EncodeRequest(std::nullopt, method, params));
}

CallResult Connection::Call(const task::Context& ctx, std::string_view method,
                            const std::optional<std::string>& params, bool await) {
  if (ctx && ctx.IsDone()) return {"", ctx.Err()};
  int64_t id = ++lastId_;
  task::Channel<Response> answer(1);
  {
    std::lock_guard lock(mu_);
    if (ended_) return {"", JoinErrors({ErrConnectionEnded, err_})};
    if (await) pending_.emplace(id, answer);
  }
  if (Error err = Write(EncodeRequest(ID::Number(id), method, params))) {
    std::lock_guard lock(mu_);
    pending_.erase(id);
    return {"", err};
  }
  if (!await) return {"null", nullptr};
  std::optional<Response> got = answer.Receive(ctx);
  if (!got) {
    std::lock_guard lock(mu_);
    pending_.erase(id);
    // The connection's end also cancels the request being served: it is the cause.
    if (ctx && ctx.IsDone() && !ended_) return {"", ctx.Err()};
    return {"", JoinErrors({ErrConnectionEnded, err_})};
  }
  return {std::move(got->Result), got->Err};
}

void Connection::End(Error why) {
  std::lock_guard lock(mu_);
  if (ended_) return;
  ended_ = true;
  err_ = why ? why : ErrConnectionEnded;
  if (currentCancel_) currentCancel_();
  for (auto& [id, channel] : pending_) channel.Close();
  pending_.clear();
  queued_.notify_all();
}

void Connection::Wait() {
  std::call_once(joined_, [this] {
    if (readerThread_.joinable()) readerThread_.join();
    handlerThread_.Join();
  });
}

Error Connection::Err() const {
  std::lock_guard lock(mu_);
  return err_;
}

Error Connection::Close() {
  cancel_();
  // A handler that closes the connection cannot wait for itself: the tasks stop by
  // themselves now that the context ended, and the destructor closes the stream.
  if (handlerThreadId_.load() == std::this_thread::get_id()) return nullptr;
  Wait();
  std::lock_guard lock(mu_);
  if (closed_) return nullptr;
  closed_ = true;
  return stream_->Close();
}

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc
