#pragma once
// What a declared command does until its own issue builds it: it keeps the root and
// answers that the functionality is not implemented.

#include "cmd/kelvatrix-local/cmd/frame.h"
#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandNotYetImplemented : public frame::Object, public frame::Subcommand, public commandSetOptions {
 public:
  void setOptions(Command* root) override { options = root; }
  /// `ErrNotImplemented`.
  Error Execute(const std::vector<std::string>& args) override;

 protected:
  Command* options = nullptr;
};

/// The descriptor of a command record without options, made once per record.
template <class R>
const reflect::Type* DescribeCommandWithoutOptions(std::string_view name) {
  static const reflect::Type* t = frame::CommandRecordBuilder<R>(kPackage, name).Build();
  return t;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
