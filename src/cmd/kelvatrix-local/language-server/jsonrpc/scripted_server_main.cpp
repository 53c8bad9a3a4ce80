// A small program that serves the scripted handler of the connection tests over its
// standard input and output, for a real client to drive: "stop" answers and then
// ends the program's context, so that the blocked read of the next frame returns.

#include "cmd/kelvatrix-local/language-server/jsonrpc/connection_test_peer.h"
#include "encoding/encoding.h"
#include "executil/sigpipe.h"

namespace {

using namespace kelvatrix;
using namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc;

class StoppableHandler final : public Handler {
 public:
  testing::ScriptedHandler script;
  task::CancelFunc stop;

  HandlerResult Handle(const task::Context& ctx, const Request& request) override {
    if (request.Method == "stop") {
      stop();
      return {"\"stopping\"", nullptr};
    }
    return script.Handle(ctx, request);
  }
};

}  // namespace

int main() {
  executil::IgnoreSigpipe();
  task::ContextWithCancel c = task::WithCancel(task::Background());
  StoppableHandler handler;
  handler.stop = c.Cancel;
  Connection connection(c.Ctx, kelvatrix::cmd::kelvatrix_local::cmd::NewStandardStream(), &handler);
  handler.script.connection = &connection;
  connection.Wait();
  Error err = connection.Err();
  std::fprintf(stderr, "connection ended: %s\n", err ? err->Text().c_str() : "no error");
  return err == encoding::ErrEndOfInput || err == task::ErrCanceled ? 0 : 1;
}
