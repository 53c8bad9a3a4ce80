#pragma once
// The error of a union that none of its alternatives could read.

#include <string>

#include "model/errors/error.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp {

/// Its text is `msg` unchanged.
class UnmarshalError final : public ErrorObject {
 public:
  explicit UnmarshalError(std::string text) : msg(std::move(text)) {}

  std::string msg;

  std::string Text() const override { return msg; }
  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp
