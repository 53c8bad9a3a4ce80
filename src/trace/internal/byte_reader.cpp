/*
 * Reads numbers and length-prefixed texts from a stream buffer and keeps the file offset that the
 * error messages cite. ReadStr takes its length through ReadVal and its content through ReadFull,
 * and both ReadVal and ReadStr clear their result on failure.
 */
#include "trace/internal/byte_reader.h"

#include "fmt/errorf.h"

namespace kelvatrix::trace::internal {

const char* ReadFullErrorText(std::size_t n) { return n == 0 ? "EOF" : "unexpected EOF"; }

std::size_t ByteReader::ReadFull(std::string& out, std::size_t n) {
  out.resize(n);
  std::size_t got = 0;
  if (buf_) {
    while (got < n) {
      std::streamsize r = buf_->sgetn(out.data() + got, static_cast<std::streamsize>(n - got));
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
  }
  out.resize(got);
  off_ += static_cast<std::int64_t>(got);
  return got;
}

Error ByteReader::ReadVal(std::uint64_t& v) {
  const std::int64_t off0 = off_;
  v = 0;
  // Ten bytes carry 70 bits, enough for 64; a tenth byte that still announces another is an error.
  for (int i = 0; i < 10; ++i) {
    std::uint8_t b = 0;
    if (!ReadByte(b)) {
      v = 0;
      return fmt::Errorf("failed to read trace at offset %d: read %v, error %v", off0, 0, "EOF");
    }
    // For example, 0xAC 0x02 gives 44 plus 2 shifted by 7, which is 300.
    v |= static_cast<std::uint64_t>(b & 0x7f) << (7 * i);
    if ((b & 0x80) == 0) return nullptr;
  }
  v = 0;
  return fmt::Errorf("bad value at offset 0x%x", off0);
}

Error ByteReader::ReadStr(std::string& s) {
  s.clear();
  std::uint64_t sz = 0;
  if (Error err = ReadVal(sz)) return err;
  if (sz == 0) return nullptr;
  // Checked before ReadFull, which allocates the full length up front.
  if (sz > kMaxTextLength) {
    return fmt::Errorf("string at offset %d is too large (len=%d)", off_, sz);
  }
  const std::int64_t off = off_;
  std::size_t n = ReadFull(s, static_cast<std::size_t>(sz));
  if (n != sz) {
    s.clear();
    return fmt::Errorf("failed to read trace at offset %d: read %v, want %v, error %v", off, n, sz,
                       ReadFullErrorText(n));
  }
  return nullptr;
}

}  // namespace kelvatrix::trace::internal
