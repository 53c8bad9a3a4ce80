// Random mutations of frames and messages never crash the connection: each ends with
// answers or with the connection's end.

#include <gtest/gtest.h>

#include <random>

#include "cmd/kelvatrix-local/language-server/jsonrpc/connection_test_peer.h"
#include "encoding/encoding.h"
#include "encoding/json.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc {
namespace {

// Applies one to four random edits: overwriting a byte, erasing up to eight, inserting a piece of
// syntax, or repeating up to fifteen bytes in place. The caller owns rng, so a fixed seed gives
// the same run of inputs again.
std::string Mutate(std::string s, std::mt19937& rng) {
  static const std::string pieces[] = {"{", "}", "[", "]", "\"", "\\u", ",", ":", "null", "\r\n", "\r\n\r\n",
                                       "Content-Length: ", "99999999999", "-1", "\xff", std::string(1, '\0'),
                                       R"("id":)", R"("method":)", R"("result":)", R"("error":{"code":1})"};
  int edits = 1 + rng() % 4;
  for (int k = 0; k < edits; ++k) {
    // Position 0 avoids a modulo by zero on an emptied string; erase and insert accept it there,
    // and only the overwrite needs its own check.
    std::size_t at = s.empty() ? 0 : rng() % s.size();
    switch (rng() % 4) {
      case 0:
        if (!s.empty()) s[at] = static_cast<char>(rng());
        break;
      case 1: s.erase(at, 1 + rng() % 8); break;
      case 2: s.insert(at, pieces[rng() % std::size(pieces)]); break;
      default: s.insert(at, s.substr(at, rng() % 16)); break;
    }
  }
  return s;
}

const std::string kMessages[] = {
    R"({"jsonrpc":"2.0","id":1,"method":"echo","params":{"a":[1,"é",null,true]}})",
    R"({"jsonrpc":"2.0","method":"note","params":[{"x":{}}]})",
    R"({"jsonrpc":"2.0","id":"t","result":{"r":1}})",
    R"({"jsonrpc":"2.0","id":2,"error":{"code":-32601,"message":"m","data":[1]}})",
    R"({"jsonrpc":"2.0","id":3,"method":"fail","params":-32602})",
};

TEST(ConnectionFuzzTest, MessagesDecodeOrFail) {
  std::mt19937 rng(17);
  for (int i = 0; i < 20000; ++i) {
    DecodedMessage m = DecodeMessage(Mutate(kMessages[i % std::size(kMessages)], rng));
    // CodeOf gives 0 when no WireError is found, so this demands a code to answer with for each
    // refused message.
    if (m.Err) EXPECT_NE(CodeOf(m.Err), 0);
  }
}

TEST(ConnectionFuzzTest, FramesEndWithAnswersOrTheConnectionsEnd) {
  std::string good;
  for (const std::string& m : kMessages) good += EncodeFrame(m);
  std::mt19937 rng(23);
  for (int i = 0; i < 300; ++i) {
    testing::Peer peer;
    peer.Send(Mutate(good, rng));
    // An edit may announce more bytes than were sent; ending the input turns that into an end of
    // stream instead of a read that keeps waiting.
    peer.EndInput();
    peer.connection->Wait();
    EXPECT_NE(peer.connection->Err(), nullptr);
    (void)peer.connection->Close();
    for (;;) {
      FrameResult answer = peer.Receive();
      if (answer.Err) {
        // A half-written answer would give ErrUnexpectedEndOfInput and a silent connection the
        // timeout's error, so both fail here.
        EXPECT_TRUE(answer.Err == encoding::ErrEndOfInput) << answer.Err->Text();
        break;
      }
      reflect::Any any;
      EXPECT_EQ(encoding::JSONUnmarshal(answer.Body, &any), nullptr) << answer.Body;
    }
  }
}

// The first body is too deep but its frame is intact, so the connection must answer with a null
// identifier and go on to echo the second, 500 levels deep.
TEST(ConnectionFuzzTest, NestingBeyondTheLimitIsAParseError) {
  testing::Peer peer;
  std::string deep = std::string(20000, '[') + std::string(20000, ']');
  peer.SendMessage(R"({"jsonrpc":"2.0","id":1,"method":"echo","params":)" + deep + "}");
  peer.SendMessage(R"({"jsonrpc":"2.0","id":2,"method":"echo","params":)" + std::string(500, '[') +
                   std::string(500, ']') + "}");
  EXPECT_EQ(peer.Receive().Body,
            R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"JSON RPC parse error"}})");
  FrameResult echoed = peer.Receive();
  EXPECT_EQ(echoed.Body.substr(0, 34), R"({"jsonrpc":"2.0","id":2,"result":[)");
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc
