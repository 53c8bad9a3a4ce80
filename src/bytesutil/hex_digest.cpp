/*
 * Computes SHA-256 through a libcrypto context that lives as long as the object. The constructor
 * starts the digest, Add feeds it and Hex finishes it, so Hex comes last; Sha256Hex runs that
 * sequence for one text. A failing step panics.
 */
#include "bytesutil/hex_digest.h"

#include <openssl/evp.h>

#include "model/errors/panic.h"

namespace kelvatrix::bytesutil {

// The digest fails only when libcrypto cannot allocate.
struct Sha256::State {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), EVP_MD_CTX_free};
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  if (!state_->ctx || EVP_DigestInit_ex(state_->ctx.get(), EVP_sha256(), nullptr) != 1) {
    PanicWith("cannot compute SHA-256");
  }
}

// Defined here because the unique_ptr can delete State only where the type is complete.
Sha256::~Sha256() = default;

void Sha256::Add(std::string_view bytes) {
  if (EVP_DigestUpdate(state_->ctx.get(), bytes.data(), bytes.size()) != 1) PanicWith("cannot compute SHA-256");
}

std::string Sha256::Hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(state_->ctx.get(), digest, &length) != 1) PanicWith("cannot compute SHA-256");
  return LowerHex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 digest;
  digest.Add(bytes);
  return digest.Hex();
}

std::string LowerHex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Unsigned, so that 0xff shifts to 15 and not to a negative index.
  for (unsigned char b : bytes) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

}  // namespace kelvatrix::bytesutil
