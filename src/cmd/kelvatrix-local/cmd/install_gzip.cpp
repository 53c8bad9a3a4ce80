// Gzip decompression with zlib, in the error words of Go's compress/gzip.

#include <zlib.h>

#include <array>
#include <limits>

#include "cmd/kelvatrix-local/cmd/install_unpack.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

// The fixed part of a gzip header; optional fields may follow it.
constexpr std::size_t kHeaderSize = 10;

// Checks the two magic bytes and method 8, deflate. The casts matter where char is signed, since
// 0x8b would then compare as a negative number.
bool HasGzipMagic(std::string_view bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b && bytes[2] == 8;
}

// Owns one zlib stream. Copying is disabled because two owners would both call inflateEnd on the
// same state.
class Inflater {
 public:
  // Adding 16 to the window bits makes zlib expect a gzip wrapper and verify its checksum.
  Inflater() { ok_ = inflateInit2(&z_, 16 + MAX_WBITS) == Z_OK; }
  ~Inflater() {
    if (ok_) inflateEnd(&z_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Decompresses the members of `bytes` one after another.
  Error Run(std::string_view bytes, const ByteSink& sink) {
    if (!ok_) return NewError("gzip: cannot initialise the decompressor");
    // zlib counts its input in a uInt, so a longer input would be cut silently by the cast below.
    if (bytes.size() > std::numeric_limits<uInt>::max()) return NewError("gzip: stream too large");
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z_.avail_in = static_cast<uInt>(bytes.size());
    std::array<char, 1 << 16> out{};
    for (;;) {
      z_.next_out = reinterpret_cast<Bytef*>(out.data());
      z_.avail_out = static_cast<uInt>(out.size());
      int rc = inflate(&z_, Z_NO_FLUSH);
      std::size_t produced = out.size() - z_.avail_out;
      if (produced > 0) {
        // Output is handed on before the member's checksum has been reached, so the sink may
        // already hold data when an error is returned.
        if (Error err = sink(std::string_view(out.data(), produced))) return err;
      }
      if (rc == Z_STREAM_END) {
        std::string_view rest(reinterpret_cast<const char*>(z_.next_in), z_.avail_in);
        if (rest.empty()) return nullptr;
        // Another member follows, as in a concatenation of gzip files.
        if (!HasGzipMagic(rest)) return NewError("gzip: invalid header");
        // The reset keeps next_in and avail_in, so decoding continues at the next member.
        if (inflateReset(&z_) != Z_OK) return NewError("gzip: cannot reset the decompressor");
        continue;
      }
      if (rc == Z_DATA_ERROR) {
        return NewError(std::string("gzip: ") + (z_.msg != nullptr ? z_.msg : "corrupt input"));
      }
      // No progress: the input ended inside a member.
      if (rc == Z_BUF_ERROR && produced == 0) return NewError("unexpected EOF");
      if (rc != Z_OK && rc != Z_BUF_ERROR) return NewError("gzip: decompression failed");
    }
  }

 private:
  z_stream z_{};
  bool ok_ = false;
};

}  // namespace

Error checkGzipHeader(std::string_view bytes) {
  if (bytes.size() < kHeaderSize) return NewError(bytes.empty() ? "EOF" : "unexpected EOF");
  if (!HasGzipMagic(bytes)) return NewError("gzip: invalid header");
  return nullptr;
}

// The header is checked first, so input that is empty, too short or not gzip fails before the sink
// is called.
Error gunzip(std::string_view bytes, const ByteSink& sink) {
  if (Error err = checkGzipHeader(bytes)) return err;
  Inflater inflater;
  return inflater.Run(bytes, sink);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
