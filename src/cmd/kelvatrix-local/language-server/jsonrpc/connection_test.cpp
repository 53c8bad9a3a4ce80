/*
 * Drives a real connection from the far end of its stream: a test peer sends raw bytes or whole
 * messages and compares the frames that come back byte for byte. The cases cover framing, error
 * codes, requests in both directions and the ways a connection ends. Answers are read in the order
 * they were written, so the sequence of Receive calls is itself part of what is checked. Where a
 * test looks at the reason for the end, it calls Wait first, because the reader thread sets that
 * reason.
 */
#include "cmd/kelvatrix-local/language-server/jsonrpc/connection.h"

#include <gtest/gtest.h>

#include "cmd/kelvatrix-local/language-server/jsonrpc/connection_test_peer.h"
#include "encoding/encoding.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc {
namespace {

using testing::Peer;

// The identifier is null because none can be read from a broken message. The text is the bare
// standard one: the reader logs the details and does not send them.
const std::string kParseError = R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"JSON RPC parse error"}})";

// One conversation: what is sent, what must come back in this order, and how the connection stands
// afterwards.
struct FramingCase {
  std::string name;
  std::vector<std::string> chunks;  // written one after another, with a pause between
  std::vector<std::string> answers;
  // Closes the input after the last chunk, for cases where the end of the stream is what is
  // tested.
  bool endInput = false;
  Error endsWith;  // null: the connection goes on
};

TEST(ConnectionTest, ReadsFramesAsTheyArrive) {
  // The params hold two characters but five bytes of UTF-8 (2 + 3), so a length counted in
  // characters would cut the frame short.
  const std::string echo = R"({"jsonrpc":"2.0","id":1,"method":"echo","params":"é€"})";
  const std::string echoed = R"({"jsonrpc":"2.0","id":1,"result":"é€"})";
  // Two kinds of failure are kept apart. A bad body inside a good frame gets an error answer and
  // reading goes on, since the next frame's start is known. A bad header ends the connection after
  // one parse error. The limit is tried from both sides: 268435457 is refused from the header
  // alone, while 268435456 is accepted and then fails because the input ends after two bytes.
  std::vector<FramingCase> cases = {
      {"split headers and bodies",
       {"Content-Len", "gth: " + std::to_string(echo.size()) + "\r", "\n\r\n" + echo.substr(0, 20), echo.substr(20)},
       {echoed}},
      {"multi-byte text counted in bytes", {EncodeFrame(echo) + EncodeFrame(echo)}, {echoed, echoed}},
      {"an extra content type",
       {"Content-Length: " + std::to_string(echo.size()) +
        "\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n" + echo},
       {echoed}},
      {"header names in any case",
       {"content-LENGTH:" + std::to_string(echo.size()) + "\r\n\r\n" + echo}, {echoed}},
      {"end of input inside a body", {"Content-Length: 100\r\n\r\n{\"jsonrpc\""}, {}, true,
       encoding::ErrUnexpectedEndOfInput},
      {"end of input inside the headers", {"Content-Length: 1"}, {}, true, encoding::ErrUnexpectedEndOfInput},
      {"end of input between frames", {EncodeFrame(echo)}, {echoed}, true, encoding::ErrEndOfInput},
      {"malformed JSON and the next message",
       {EncodeFrame("{\"jsonrpc\":"), EncodeFrame("[[[[[[[[[[[[[[[[[[[[[["), EncodeFrame(echo)},
       {kParseError, kParseError, echoed}},
      {"no message in valid JSON",
       {EncodeFrame("[1]"), EncodeFrame(R"({"id":"x"})"), EncodeFrame(R"({"id":2.5,"method":"echo"})"),
        EncodeFrame(R"({"id":3,"method":7})"), EncodeFrame(R"({"jsonrpc":"2.0","id":null,"method":"echo"})")},
       {R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"JSON RPC invalid request"}})",
        R"({"jsonrpc":"2.0","id":"x","error":{"code":-32600,"message":"JSON RPC invalid request"}})",
        R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"JSON RPC invalid request"}})",
        R"({"jsonrpc":"2.0","id":3,"error":{"code":-32600,"message":"JSON RPC invalid request"}})",
        // A null identifier is no notification: the request is answered, with the error.
        R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"JSON RPC invalid request"}})"}},
      {"a length above 256 MiB", {"Content-Length: 268435457\r\n\r\n{}"}, {kParseError}, false, ErrParse},
      {"a length of 256 MiB read as it comes", {"Content-Length: 268435456\r\n\r\n{}"}, {}, true,
       encoding::ErrUnexpectedEndOfInput},
      {"a malformed length", {"Content-Length: 12a\r\n\r\n{}"}, {kParseError}, false, ErrParse},
      {"a negative length", {"Content-Length: -2\r\n\r\n{}"}, {kParseError}, false, ErrParse},
      {"no length", {"Content-Type: x\r\n\r\n{}"}, {kParseError}, false, ErrParse},
      {"a header line without a colon", {"Content-Length 2\r\n\r\n{}"}, {kParseError}, false, ErrParse},
      {"an endless header line", {std::string(9000, 'x')}, {kParseError}, false, ErrParse},
  };
  for (const FramingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Peer peer;
    for (const std::string& chunk : c.chunks) {
      peer.Send(chunk);
      // The pause lets the reader take each chunk by itself. Sent back to back they could arrive
      // joined, and the splits inside a header name, between "\r" and "\n" and inside the body
      // would not be tested.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (c.endInput) peer.EndInput();
    for (const std::string& want : c.answers) {
      FrameResult got = peer.Receive();
      ASSERT_EQ(got.Err, nullptr) << got.Err->Text();
      EXPECT_EQ(got.Body, want);
    }
    if (c.endsWith) {
      // Both threads have stopped once Wait returns, so the reason is set and does not change any
      // more.
      peer.connection->Wait();
      // Looks inside the error because a bad header joins the parse error with its details, so
      // plain equality would fail.
      EXPECT_TRUE(ContainsError(peer.connection->Err(), c.endsWith)) << peer.connection->Err()->Text();
      EXPECT_EQ(peer.connection->Close(), nullptr);
      // Close must have closed the stream: the peer finds its end and no further frame.
      EXPECT_EQ(peer.Receive().Err, encoding::ErrEndOfInput);
    } else {
      // The answers have come and the connection is still running, so no reason is set yet.
      EXPECT_EQ(peer.connection->Err(), nullptr);
    }
  }
}

// Errors returned by the handler carry their joined details to the peer, unlike the reader's own
// errors. An error with no standard one inside it is sent with code 0.
TEST(ConnectionTest, AnswersWithTheStandardCodesAndEchoesIdentifiers) {
  Peer peer;
  struct {
    std::string params;
    std::string answer;
  } cases[] = {
      {"-32001", R"({"code":-32001,"message":"JSON RPC unknown error\ndetails"})"},
      {"-32700", R"({"code":-32700,"message":"JSON RPC parse error\ndetails"})"},
      {"-32600", R"({"code":-32600,"message":"JSON RPC invalid request\ndetails"})"},
      {"-32601", R"({"code":-32601,"message":"JSON RPC method not found\ndetails"})"},
      {"-32602", R"({"code":-32602,"message":"JSON RPC invalid params\ndetails"})"},
      {"-32603", R"({"code":-32603,"message":"JSON RPC internal error\ndetails"})"},
      {"-32000", R"({"code":-32000,"message":"JSON RPC overloaded\ndetails"})"},
      {"1", R"({"code":0,"message":"no standard error 1"})"},
  };
  for (const auto& c : cases) {
    // A text identifier must come back as the same text, not as a number or null.
    peer.SendMessage(R"({"jsonrpc":"2.0","id":"text id","method":"fail","params":)" + c.params + "}");
    FrameResult got = peer.Receive();
    ASSERT_EQ(got.Err, nullptr);
    EXPECT_EQ(got.Body, R"({"jsonrpc":"2.0","id":"text id","error":)" + c.answer + "}");
  }
  // This is 2^53 + 1, which a double cannot hold: an identifier that passed through floating point
  // would come back as another number. Without params the echo has an empty result, which is sent
  // as null.
  peer.SendMessage(R"({"jsonrpc":"2.0","id":9007199254740993,"method":"echo"})");
  EXPECT_EQ(peer.Receive().Body, R"({"jsonrpc":"2.0","id":9007199254740993,"result":null})");
  // The crash is caught around the handler and answered like an error without a standard code. The
  // echo after it shows that the handler thread still serves requests.
  peer.SendMessage(R"({"jsonrpc":"2.0","id":4,"method":"crash"})");
  FrameResult crashed = peer.Receive();
  EXPECT_NE(crashed.Body.find(R"("id":4,"error":{"code":0,"message":")"), std::string::npos) << crashed.Body;
  EXPECT_NE(crashed.Body.find("recovered panic"), std::string::npos) << crashed.Body;
  peer.SendMessage(R"({"jsonrpc":"2.0","id":5,"method":"echo","params":[1]})");
  EXPECT_EQ(peer.Receive().Body, R"({"jsonrpc":"2.0","id":5,"result":[1]})");
}

TEST(ConnectionTest, ResolvesAnswersWhileTheHandlerWaitsAndCountsIdentifiersFromOne) {
  Peer peer;
  peer.SendMessage(R"({"jsonrpc":"2.0","id":1,"method":"tell"})");
  // The connection numbers its own requests from 1, apart from the peer's identifiers. Both sides
  // use 1 here, and a message counts as an answer because it has no method.
  EXPECT_EQ(peer.Receive().Body, R"({"jsonrpc":"2.0","id":1,"method":"client/tell"})");
  EXPECT_EQ(peer.Receive().Body, R"({"jsonrpc":"2.0","method":"client/note","params":{}})");
  EXPECT_EQ(peer.Receive().Body, R"({"jsonrpc":"2.0","id":1,"result":"told"})");
  // The answer to the unawaited request is dropped.
  peer.SendMessage(R"({"jsonrpc":"2.0","id":1,"result":"late"})");

  // The handler now blocks until its own request is answered, so the notification sent next has to
  // stay in the queue.
  peer.SendMessage(R"({"jsonrpc":"2.0","id":2,"method":"ask","params":{"q":1}})");
  peer.SendMessage(R"({"jsonrpc":"2.0","method":"queued/note"})");
  EXPECT_EQ(peer.Receive().Body, R"({"jsonrpc":"2.0","id":2,"method":"client/ask","params":{"q":1}})");
  // The notification waits behind the busy handler; the answer does not.
  EXPECT_EQ(peer.handler.notifications, 0);
  // The reader thread resolves this answer itself. If it were queued like a request, the handler
  // would wait for it forever.
  peer.SendMessage(R"({"jsonrpc":"2.0","id":2,"result":{"a":"yes"}})");
  EXPECT_EQ(peer.Receive().Body, R"({"jsonrpc":"2.0","id":2,"result":{"a":"yes"}})");

  peer.SendMessage(R"({"jsonrpc":"2.0","id":3,"method":"ask"})");
  EXPECT_EQ(peer.Receive().Body, R"({"jsonrpc":"2.0","id":3,"method":"client/ask"})");
  // The peer's error travels through the awaiting handler and comes back with its code and message
  // unchanged.
  peer.SendMessage(R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"not here"}})");
  EXPECT_EQ(peer.Receive().Body, R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"not here"}})");
  // The note was queued before request 3 and messages are served one at a time in order, so it has
  // been handled by now and no waiting is needed.
  EXPECT_EQ(peer.handler.notifications, 1);
}

// The context is cancelled while the handler waits for an answer that never comes, so Wait returns
// only if that wait is broken off as well.
TEST(ConnectionTest, EndsWhenTheContextEndsAndFailsAwaitedRequests) {
  task::ContextWithCancel c = task::WithCancel(task::Background());
  Peer peer(c.Ctx);
  peer.SendMessage(R"({"jsonrpc":"2.0","id":1,"method":"ask"})");
  EXPECT_EQ(peer.Receive().Body, R"({"jsonrpc":"2.0","id":1,"method":"client/ask"})");
  c.Cancel();
  peer.connection->Wait();
  EXPECT_EQ(peer.connection->Err(), task::ErrCanceled);
  // A fresh context is passed to both calls, so their failure comes from the ended connection and
  // not from a cancelled context.
  EXPECT_NE(peer.connection->Notify(task::Background(), "x", std::nullopt), nullptr);
  EXPECT_NE(peer.connection->Call(task::Background(), "x", std::nullopt).Err, nullptr);
}

TEST(ConnectionTest, ServesWhatArrivedBeforeTheInputEnded) {
  Peer peer;
  peer.SendMessage(R"({"jsonrpc":"2.0","id":1,"method":"ask"})");
  // Arrives while the first request is still being served, so it is in the queue when the input
  // ends.
  peer.SendMessage(R"({"jsonrpc":"2.0","id":2,"method":"echo","params":2})");
  EXPECT_EQ(peer.Receive().Body, R"({"jsonrpc":"2.0","id":1,"method":"client/ask"})");
  peer.EndInput();
  // The awaited answer cannot come any more; the request behind it is still served.
  FrameResult failed = peer.Receive();
  // The end of input also cancels the context of the request being served. The answer must name
  // the ended connection, which is the cause, and not the cancellation that followed from it.
  EXPECT_NE(failed.Body.find("the JSON RPC connection has ended"), std::string::npos) << failed.Body;
  // The queue is emptied before the handler thread stops, because the connection's own context has
  // not ended. Output still works, since only the input side was closed.
  EXPECT_EQ(peer.Receive().Body, R"({"jsonrpc":"2.0","id":2,"result":2})");
  peer.connection->Wait();
  // A plain end of input between frames is kept as the reason without further wrapping.
  EXPECT_EQ(peer.connection->Err(), encoding::ErrEndOfInput);
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc
