/*
 * Cuts a byte stream into the bodies of Content-Length frames, and builds such frames for sending.
 * Next takes header lines from ReadLine, which has Fill append stream chunks to buffer_ and moves
 * pos_ past each finished line; the body then takes what is already buffered and reads the rest
 * straight from the stream. buffer_, pos_ and eof_ live on between calls, so bytes of a later
 * frame that came early wait for the next call.
 */
#include "cmd/kelvatrix-local/language-server/jsonrpc/framing.h"

#include <charconv>

#include "encoding/encoding.h"
#include "strconv/quote.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc {

namespace {

// Header lines are short; a peer that sends an endless one gets no more memory.
constexpr std::size_t kMaxHeaderLine = 8 << 10;
constexpr std::size_t kMaxHeaderBlock = 64 << 10;
constexpr std::size_t kReadChunk = 64 << 10;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Folds ASCII letters only, which is enough for header names and independent of the locale.
bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

FrameResult Bad(std::string text) { return {"", NewError(std::move(text)), true}; }

}  // namespace

bool FrameReader::Fill(const task::Context& ctx, Error* err) {
  if (eof_) {
    *err = encoding::ErrEndOfInput;
    return false;
  }
  char chunk[kReadChunk];
  cmd::StreamReadResult r = stream_->Read(ctx, chunk, sizeof chunk);
  if (r.Err) {
    *err = r.Err;
    return false;
  }
  buffer_.append(chunk, r.N);
  // A read may bring bytes and the end together. Those bytes count as progress, and the check of
  // eof_ at the top reports the end on the next call.
  if (r.Eof) eof_ = true;
  if (r.N == 0 && eof_) {
    *err = encoding::ErrEndOfInput;
    return false;
  }
  return true;
}

bool FrameReader::ReadLine(const task::Context& ctx, std::string* line, Error* err, bool* bad) {
  // Everything before this offset is known to hold no newline, so each pass scans only what Fill
  // added. Fill only appends, so the offset stays valid.
  std::size_t searched = pos_;
  for (;;) {
    std::size_t nl = buffer_.find('\n', searched);
    if (nl != std::string::npos) {
      std::string_view text(buffer_.data() + pos_, nl - pos_);
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      *line = std::string(text);
      pos_ = nl + 1;
      return true;
    }
    if (buffer_.size() - pos_ > kMaxHeaderLine) {
      *bad = true;
      *err = NewError("header line longer than " + std::to_string(kMaxHeaderLine) + " bytes");
      return false;
    }
    searched = buffer_.size();
    if (!Fill(ctx, err)) return false;
  }
}

FrameResult FrameReader::Next(const task::Context& ctx) {
  // Consumed bytes are dropped only here, before start is taken, because erasing later would shift
  // the offsets. Waiting for more than 64 KiB spares small frames a move each time.
  if (pos_ == buffer_.size()) {
    buffer_.clear();
    pos_ = 0;
  } else if (pos_ > kReadChunk) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  std::size_t start = pos_;
  std::size_t length = 0;
  bool haveLength = false;
  for (;;) {
    std::string line;
    Error err;
    bool bad = false;
    if (!ReadLine(ctx, &line, &err, &bad)) {
      if (bad) return {"", err, true};
      // Only an end right between two frames is the stream's normal end.
      bool between = pos_ == start && buffer_.size() == pos_;
      if (err == encoding::ErrEndOfInput && !between) err = encoding::ErrUnexpectedEndOfInput;
      return {"", err, false};
    }
    if (pos_ - start > kMaxHeaderBlock) return Bad("header block longer than " + std::to_string(kMaxHeaderBlock) + " bytes");
    if (line.empty()) break;
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) return Bad("invalid header line " + strconv::Quote(line));
    std::string_view name = Trim(std::string_view(line).substr(0, colon));
    std::string_view value = Trim(std::string_view(line).substr(colon + 1));
    if (!EqualFold(name, "Content-Length")) continue;
    std::size_t n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole value must be digits: "12x" stops before its end, "-1" matches nothing, and a
    // number beyond size_t sets ec.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || value.front() == '+') {
      return Bad("invalid Content-Length " + strconv::Quote(std::string(value)));
    }
    if (n > kMaxContentLength) {
      return Bad("Content-Length " + std::string(value) + " is larger than " + std::to_string(kMaxContentLength));
    }
    if (haveLength && n != length) return Bad("two different Content-Length headers");
    length = n;
    haveLength = true;
  }
  if (!haveLength) return Bad("missing Content-Length header");

  // With length 10 and 4 bytes buffered, 4 are taken and 6 are read below; with 50 buffered, 10
  // are taken and 40 stay for the next frame.
  std::size_t have = std::min(length, buffer_.size() - pos_);
  std::string body = buffer_.substr(pos_, have);
  pos_ += have;
  // The rest comes straight into the body, so a large message is copied once.
  while (body.size() < length) {
    std::size_t old = body.size();
    // At most 1 MiB is added per read, so memory follows what arrives and not the announced
    // length. Never asking beyond length keeps the next frame's bytes in the stream.
    std::size_t want = std::min(length - old, kReadChunk * 16);
    if (eof_) return {"", encoding::ErrUnexpectedEndOfInput, false};
    body.resize(old + want);
    cmd::StreamReadResult r = stream_->Read(ctx, body.data() + old, want);
    // Short reads are normal: the body shrinks to what came and the loop asks for the remainder.
    body.resize(old + r.N);
    if (r.Err) return {"", r.Err, false};
    if (r.Eof) eof_ = true;
  }
  return {std::move(body), nullptr, false};
}

std::string EncodeFrame(std::string_view body) {
  std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  out.append(body);
  return out;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::jsonrpc
