#pragma once
// The descriptor of a command record that has no options of its own.

#include "cmd/kelvatrix-local/cmd/frame.h"
#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// The descriptor of a command record without options, made once per record.
template <class R>
const reflect::Type* DescribeCommandWithoutOptions(std::string_view name) {
  static const reflect::Type* t = frame::CommandRecordBuilder<R>(kPackage, name).Build();
  return t;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
