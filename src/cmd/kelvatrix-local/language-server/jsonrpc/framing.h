#pragma once
// The framing of the language server protocol: each message is a header block
// ("Content-Length: N", optionally "Content-Type: ...", each line ended by "\r\n",
// the block by an empty line) followed by N bytes of JSON.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "cmd/kelvatrix-local/cmd/language_server_seam.h"
#include "model/errors/error.h"
#include "task/context.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc {

/// The largest body a frame may announce; larger lengths are refused before anything
/// is allocated for them.
inline constexpr std::size_t kMaxContentLength = std::size_t{256} << 20;

/// The next frame's body, or why there is none.
struct FrameResult {
  std::string Body;
  Error Err;
  /// The header block was malformed (no, a bad or a too large length): the peer gets
  /// the parse error, and the stream cannot be followed any further.
  bool BadHeader = false;
};

/// Reads frames from a stream, one at a time.
class FrameReader {
 public:
  explicit FrameReader(std::shared_ptr<cmd::ServerStream> stream) : stream_(std::move(stream)) {}

  /// The next body. The stream ending between frames is `encoding::ErrEndOfInput`,
  /// inside one `encoding::ErrUnexpectedEndOfInput`; `ctx` ending is its error.
  FrameResult Next(const task::Context& ctx);

 private:
  // Reads more into the buffer; false with `err` set when nothing more comes.
  bool Fill(const task::Context& ctx, Error* err);
  // One header line without its line end, or false at the end of the stream.
  bool ReadLine(const task::Context& ctx, std::string* line, Error* err, bool* bad);

  std::shared_ptr<cmd::ServerStream> stream_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool eof_ = false;
};

/// The frame of one message body.
std::string EncodeFrame(std::string_view body);

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc
