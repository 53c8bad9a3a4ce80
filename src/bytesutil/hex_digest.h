#pragma once
// Digests and bytes written as lowercase hexadecimal: SHA-256, whole or fed piece by
// piece, and any bytes.

#include <memory>
#include <string>
#include <string_view>

namespace kelvatrix::bytesutil {

/// A SHA-256 digest fed in pieces.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Add(std::string_view bytes);
  /// The digest of all that was added, as 64 lowercase hexadecimal digits; the
  /// digest takes nothing more afterwards.
  std::string Hex();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

/// The SHA-256 of `bytes` as 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

/// The bytes as lowercase hexadecimal, two digits a byte.
std::string LowerHex(std::string_view bytes);

}  // namespace kelvatrix::bytesutil
