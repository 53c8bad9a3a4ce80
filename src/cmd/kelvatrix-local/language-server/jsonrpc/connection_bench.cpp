// Reading through the connection: many small requests, and one large document whose
// cost should grow linearly with its size.

#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "cmd/kelvatrix-local/language-server/jsonrpc/connection.h"
#include "cmd/kelvatrix-local/language-server/jsonrpc/framing.h"
#include "cmd/kelvatrix-local/language-server/lsp/protocol.h"
#include "encoding/json.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc {
namespace {

// Counts the messages it handled; opened documents are decoded as the server would.
class CountingHandler final : public Handler {
 public:
  HandlerResult Handle(const task::Context&, const Request& request) override {
    if (request.Method == "textDocument/didOpen") {
      lsp::DidOpenTextDocumentParams params;
      // A decoding error or an empty text marks the run as failed, so a broken decoder cannot pass
      // for a fast one.
      if (encoding::JSONUnmarshal(request.Params, &params) || params.TextDocument.Text.empty()) failed = true;
    }
    std::lock_guard lock(mu);
    ++handled;
    cv.notify_all();
    return {request.Method == "kelvatrix/ping" ? "\"pong\"" : "", nullptr};
  }
  // Blocks until at least n messages were handled; the count is changed under the same mutex, so
  // no wake-up is missed.
  void WaitFor(int n) {
    std::unique_lock lock(mu);
    cv.wait(lock, [&] { return handled >= n; });
  }
  std::mutex mu;
  std::condition_variable cv;
  int handled = 0;
  bool failed = false;
};

// Writes `input` into a fresh connection and waits until `messages` were handled; the
// answers are read and dropped on the side.
bool Serve(const std::string& input, int messages) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
  auto peer = cmd::NewDescriptorStream(fds[1], fds[1]);
  // Declared before the connection, which keeps a plain pointer to it, and so destroyed after it.
  CountingHandler handler;
  bool ok = true;
  {
    Connection connection(task::Background(), cmd::NewDescriptorStream(fds[0], fds[0]), &handler);
    // Reads on its own thread, since unread answers would fill the socket buffer and block the
    // handler's writes.
    std::thread drain([&] {
      char buf[1 << 16];
      while (!peer->Read(task::Background(), buf, sizeof buf).Eof) {
      }
    });
    std::thread writer([&] { (void)peer->Write(input); });
    handler.WaitFor(messages);
    writer.join();
    ::shutdown(fds[1], SHUT_WR);
    // The shutdown above gives the reader its end of input, which lets Wait return. Close then
    // closes the connection's end, and that ends the drain loop, so drain is joined last.
    connection.Wait();
    (void)connection.Close();
    drain.join();
    // Read without the lock: Wait has joined the handler thread, the one that writes it.
    ok = !handler.failed;
  }
  return ok;
}

void BM_ReadPings(benchmark::State& state) {
  std::string input;
  for (int64_t i = 0; i < state.range(0); ++i) {
    input += EncodeFrame(R"({"jsonrpc":"2.0","id":)" + std::to_string(i + 1) + R"(,"method":"kelvatrix/ping"})");
  }
  // The input is built once outside the loop, but each iteration pays for a new connection and its
  // threads.
  for (auto _ : state) {
    if (!Serve(input, static_cast<int>(state.range(0)))) state.SkipWithError("serving failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}
// Wall time is measured because the work happens on other threads than the one running the loop.
BENCHMARK(BM_ReadPings)->RangeMultiplier(4)->Range(256, 16384)->Complexity(benchmark::oN)->UseRealTime();

void BM_ReadLargeDidOpen(benchmark::State& state) {
  lsp::DidOpenTextDocumentParams params;
  params.TextDocument.Uri = lsp::DocumentURI("file:///w/big.go");
  params.TextDocument.LanguageId = "go";
  // Quotes, a backslash, a line break and a two-byte character make the decoder handle escapes and
  // multi-byte text.
  std::string line = "func f() { return \"é\\t<tag>\" } // a comment\n";
  while (params.TextDocument.Text.size() < static_cast<std::size_t>(state.range(0))) params.TextDocument.Text += line;
  std::string body = R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":)" +
                     encoding::JSONMarshal(params).bytes + "}";
  std::string input = EncodeFrame(body);
  for (auto _ : state) {
    // The body has no id, so it is a notification: one handled message is awaited and no answer
    // comes.
    if (!Serve(input, 1)) state.SkipWithError("serving failed");
  }
  // Throughput counts the whole frame with its header and escapes, while the complexity is fitted
  // against the requested text size.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(input.size()));
  state.SetComplexityN(state.range(0));
}
// Runs from 160 KiB to 10 MiB, a factor of 64, which is wide enough for a cost above linear to
// show in the fit.
BENCHMARK(BM_ReadLargeDidOpen)
    ->RangeMultiplier(4)
    ->Range(160 << 10, 10 << 20)
    ->Complexity(benchmark::oN)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc
