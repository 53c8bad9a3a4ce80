#pragma once
// The `language-server` command: serves one editor with the language server until
// the editor disconnects.

#include <memory>
#include <string>
#include <vector>

#include "cmd/kelvatrix-local/cmd/frame.h"
#include "cmd/kelvatrix-local/cmd/language_server_seam.h"
#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandLanguageServer : public frame::Object,
                              public frame::Subcommand,
                              public commandSetOptions,
                              public frame::commandParseArgs,
                              public frame::commandHandleFatalError {
 public:
  /// The stream to serve over; standard input and output when unset.
  std::shared_ptr<ServerStream> serverStream;
  /// Builds the server; `NewServer` when empty (tests put a fake in).
  NewServerFunc newServer;

  void setOptions(Command* root) override { options = root; }
  /// Keeps the parser.
  Error ParseArgs(frame::Parser& parser, const std::vector<std::string>& args) override;
  /// Builds the server, waits for the editor to leave, then closes the server.
  Error Execute(const std::vector<std::string>& args) override;
  /// Reports the failed step as "languageserver-error-command-<step>".
  Error HandleFatalError(std::string_view step, const Error& err) override;

  static const reflect::Type* ReflectType();

 private:
  Command* options = nullptr;
  frame::Parser* parser = nullptr;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
