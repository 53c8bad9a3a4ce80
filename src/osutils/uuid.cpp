/*
 * Makes version 4 and version 1 UUIDs and checks UUID text. Both makers take random bytes from the
 * kernel, set the version and variant bits in a 16-byte array and format it in lowercase; if the
 * bytes cannot be read, they return an empty text with the error. The time-based maker also keeps
 * its clock sequence, node and last time for the life of the process, behind one mutex.
 */
#include "osutils/uuid.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

namespace kelvatrix::osutils {

namespace {

Error FillRandom(uint8_t* out, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    // getrandom may deliver fewer bytes than asked for, so the next call goes on at `done`; a call
    // broken off by a signal is repeated.
    ssize_t got = ::getrandom(out + done, n - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return NewError(std::string("cannot read random bytes: ") + std::strerror(errno));
    }
    done += static_cast<std::size_t>(got);
  }
  return nullptr;
}

std::string Format(const std::array<uint8_t, 16>& b) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  s.reserve(36);
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
    s += kHex[b[i] >> 4];
    s += kHex[b[i] & 0xF];
  }
  return s;
}

}  // namespace

UUIDResult NewRandomUUID() {
  std::array<uint8_t, 16> b{};
  if (Error err = FillRandom(b.data(), b.size())) return {"", err};
  // The high half of byte 6 holds the version, the top two bits of byte 8 the variant: 0xAB
  // becomes 0x4B, 0xFF becomes 0xBF.
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  return {Format(b), nullptr};
}

UUIDResult NewTimeUUID() {
  // 100-ns intervals since 1582-10-15, the start of the Gregorian calendar.
  constexpr uint64_t kGregorianOffset = 122192928000000000ULL;
  static std::mutex mu;
  static uint64_t last = 0;
  static uint16_t clockSeq = 0;
  static std::array<uint8_t, 6> node{};
  static bool ready = false;

  std::lock_guard lock(mu);
  if (!ready) {
    uint8_t seed[8];
    // `ready` stays false on failure, so the next call tries to seed again.
    if (Error err = FillRandom(seed, sizeof seed)) return {"", err};
    clockSeq = static_cast<uint16_t>((seed[0] << 8 | seed[1]) & 0x3FFF);
    std::memcpy(node.data(), seed + 2, 6);
    node[0] |= 0x01;  // multicast bit: not a hardware address
    ready = true;
  }
  auto since = std::chrono::system_clock::now().time_since_epoch();
  uint64_t now = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100) +
                 kGregorianOffset;
  // A second call within the same 100 ns, or a clock set back, could repeat a time; stepping the
  // 14-bit sequence keeps the UUIDs apart. It wraps from 0x3FFF to 0.
  if (now <= last) clockSeq = static_cast<uint16_t>((clockSeq + 1) & 0x3FFF);
  last = now;

  std::array<uint8_t, 16> b{};
  uint32_t low = static_cast<uint32_t>(now & 0xFFFFFFFF);
  uint16_t mid = static_cast<uint16_t>((now >> 32) & 0xFFFF);
  uint16_t high = static_cast<uint16_t>(((now >> 48) & 0x0FFF) | 0x1000);
  b[0] = static_cast<uint8_t>(low >> 24);
  b[1] = static_cast<uint8_t>(low >> 16);
  b[2] = static_cast<uint8_t>(low >> 8);
  b[3] = static_cast<uint8_t>(low);
  b[4] = static_cast<uint8_t>(mid >> 8);
  b[5] = static_cast<uint8_t>(mid);
  b[6] = static_cast<uint8_t>(high >> 8);
  b[7] = static_cast<uint8_t>(high);
  b[8] = static_cast<uint8_t>(((clockSeq >> 8) & 0x3F) | 0x80);
  b[9] = static_cast<uint8_t>(clockSeq);
  std::memcpy(b.data() + 10, node.data(), 6);
  return {Format(b), nullptr};
}

bool IsUUIDText(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

}  // namespace kelvatrix::osutils
