// The program entry: a predictable environment first, then the root command under
// its crash reporter.

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/addresses.h"
#include "cmd/execute.h"
#include "cmd/kelvatrix-demo/register_languages.h"
#include "cmd/kelvatrix-demo/whitelist.h"
#include "cmd/kelvatrix-local/cmd/colour.h"
#include "cmd/kelvatrix-local/cmd/embedded_assets.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/standard_output.h"
#include "executil/sigpipe.h"
#include "language/java/build/dependency_jars.h"
#include "llm/provider/openrouter/provider.h"
#include "log/log.h"
#include "service-api/cmd/kelvatrix-api/model/register.h"

namespace local = kelvatrix::cmd::kelvatrix_local::cmd;

int main(int argc, char** argv) {
  using namespace kelvatrix;
  // Heaps grow 16 MiB at a time rather than by the few pages an allocation lacks:
  // the trees of a large Go package otherwise cost a system call every few pages
  // (a tenth of its loading's system time). Untouched pages are not resident.
  mallopt(M_TOP_PAD, 16 << 20);
  // The Java support archives' directory is the one the environment names at start.
  if (Error err = language::java::build::InitializeJavaJARPath()) {
    (void)cmd::WriteStandardError("ERROR: " + err->Text() + "\n");
    return 1;
  }
  // The logger reads its variables before the whitelist removes the others.
  log::EnsureInitialized();
  log::HideSensitiveInformation = true;
  // Tests point the program at services of their own; the whitelist drops these.
  client::ReadAddressOverrides();
  cmd::kelvatrix_demo::RegisterLanguages();
  service_api::cmd::kelvatrix_api::model::Register();
  llm::provider::openrouter::Register();
  executil::IgnoreSigpipe();
  // NO_COLOR is the user's wish for this program's output, not for its children.
  local::ReadColourPreference();
  cmd::kelvatrix_demo::whitelistEnvironmentVariables();

  auto root = std::make_unique<local::Command>();
  root->FeatureFlags = model::FeatureFlags{.CheckForUpdates = true,
                                           .DisableFeedbackMessage = false,
                                           .DisableDebugLogging = true,
                                           .HideInternalDebugInformation = true,
                                           .HideSensitiveInformation = true,
                                           .SendTelemetry = true};
  root->EmbeddedFiles = local::EmbeddedAssets();
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.push_back("kelvatrix");

  Error crash = root->WithPanicReporter([&] { cmd::Execute(cmd::RootOf(*root), args); });
  std::fflush(nullptr);
  if (crash) {
    // A crash only the reporter caught is a failed run.
    (void)cmd::WriteStandardError("ERROR: " + crash->Text() + "\n");
    ::_exit(1);
  }
  // Background tasks (the memory watchdog) never end; leave without running the
  // destructors of statics they may still use.
  ::_exit(0);
}
