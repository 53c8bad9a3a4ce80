// Random mutations of real initialize parameters never crash the protocol records'
// reader, and nesting beyond the JSON depth limit is an error.

#include <gtest/gtest.h>

#include <random>

#include "cmd/kelvatrix-local/language-server/lsp/protocol.h"
#include "encoding/json.h"
#include "osutils/files.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp {
namespace {

// Applies one to three random edits, each of which erases up to six bytes, inserts a JSON fragment
// or overwrites one byte.
std::string Mutate(std::string s, std::mt19937& rng) {
  static const std::string pieces[] = {"{", "}", "[", "]", "\"", "true", "1", "null", "\"x\"", ",", ":", "{}", "[]"};
  int edits = 1 + rng() % 3;
  for (int k = 0; k < edits; ++k) {
    // The check for empty avoids a modulo by zero; position 0 is still valid for erase and insert.
    std::size_t at = s.empty() ? 0 : rng() % s.size();
    switch (rng() % 3) {
      case 0: s.erase(at, 1 + rng() % 6); break;
      case 1: s.insert(at, pieces[rng() % std::size(pieces)]); break;
      default:
        // Overwriting needs an existing byte, and the new one may be any value, including one that
        // breaks UTF-8.
        if (!s.empty()) s[at] = static_cast<char>(rng());
        break;
    }
  }
  return s;
}

TEST(ProtocolFuzzTest, MutatedInitializeParametersReadOrFail) {
  auto full = osutils::ReadFile(std::string(KVX_SOURCE_DIR) +
                                "/src/cmd/kelvatrix-local/language-server/lsp/testdata/full-capabilities.json");
  ASSERT_EQ(full.Err, nullptr);
  // The fixed seed repeats the same mutations on every run, so a failure can be reproduced.
  std::mt19937 rng(29);
  for (int i = 0; i < 3000; ++i) {
    InitializeParams params;
    std::string text = Mutate(full.Bytes, rng);
    // Either outcome of the read is accepted; a successful one is also written back to exercise
    // the encoder on odd values.
    if (encoding::JSONUnmarshal(text, &params) == nullptr) (void)encoding::JSONMarshal(params);
  }
}

TEST(ProtocolFuzzTest, NestingBeyondTheLimitIsAnError) {
  std::string deep = std::string(20000, '[') + std::string(20000, ']');
  InitializeParams params;
  Error err = encoding::JSONUnmarshal(R"({"initializationOptions":)" + deep + "}", &params);
  ASSERT_NE(err, nullptr);
  EXPECT_TRUE(encoding::JSONTooDeep(err)) << err->Text();
  // Repeats the nesting inside a union member, where only failure is required, not the depth error
  // itself.
  PRequestsPSemanticTokens requests;
  EXPECT_NE(encoding::JSONUnmarshal(R"({"range":)" + deep + "}", &requests), nullptr);
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp
