// The connection driven by the protocol's own client library (vscode-jsonrpc 8.2.0 and
// vscode-languageserver-protocol 3.17.5 from npm, fetched by scripts/setup).

#include <gtest/gtest.h>

#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc {
namespace {

using osutils::testing::RunShell;
using osutils::testing::ShellQuote;

// Runs the client script under node with the scripted server's path as its argument. The script's
// exit status is the verdict, and its output, with standard error merged in, is shown on failure.
TEST(NodeClientTest, ServesTheProtocolsOwnClient) {
  if (RunShell("command -v node >/dev/null 2>&1").Status != 0) GTEST_SKIP() << "node is not installed";
  std::string source = KVX_SOURCE_DIR;
  // A machine without node skips the test, but a missing library fails it, since setup can fetch
  // that.
  ASSERT_EQ(osutils::CheckDirectory(source + "/.cache/npm/vscode-jsonrpc-8.2.0"), nullptr)
      << "run scripts/setup to fetch the client library";
  osutils::testing::TemporaryDirectory dir;
  ASSERT_EQ(osutils::MakeDirectories(dir / "node_modules", 0700), nullptr);
  ASSERT_EQ(osutils::testing::LinkLockedNpmPackages(source, dir / "node_modules"), nullptr);
  // The script lies outside the temporary directory, so node needs NODE_PATH to find the linked
  // packages.
  auto run = RunShell("NODE_PATH=" + ShellQuote(dir / "node_modules") + " node " +
                      ShellQuote(source + "/src/cmd/kelvatrix-local/language-server/jsonrpc/testdata/client_check.js") +
                      " " + ShellQuote(KVX_JSONRPC_SCRIPTED_SERVER) + " 2>&1");
  EXPECT_EQ(run.Status, 0) << run.Output;
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc
