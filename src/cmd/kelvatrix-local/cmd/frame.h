#pragma once
// The command frame as the commands name it, and the hook by which the root hands
// itself to the chosen subcommand.

#include "cmd/hooks.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace frame = ::kelvatrix::cmd;

class Command;

/// A subcommand that keeps the root command (called by the root's `Init`).
class commandSetOptions {
 public:
  virtual ~commandSetOptions() = default;
  virtual void setOptions(Command* root) = 0;
};

/// The package path of the commands' descriptors.
inline constexpr std::string_view kPackage = "cmd/kelvatrix-local/cmd";

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
