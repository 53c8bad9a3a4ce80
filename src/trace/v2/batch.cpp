/*
 * Decodes the outer layer of a trace: ReadBatch takes one batch off the stream, and ByteCursor
 * then walks over the bytes of its body. Both read the same varint form, seven bits per byte from
 * the lowest up, but ReadUvarint consumes the stream as it goes, while the cursor moves only once
 * a value is complete. A batch is a type byte, four varints (generation, thread, time, size) and
 * the body. The end of the stream is a normal end only in front of the type byte.
 */
#include "trace/v2/batch.h"

#include "fmt/sprintf.h"
#include "trace/v2/wire.h"

namespace kelvatrix::trace::v2 {
namespace {

// Go's binary.ReadUvarint over the stream: "EOF" before the first byte, "unexpected
// EOF" inside the value.
Error ReadUvarint(std::istream& in, std::uint64_t& v) {
  v = 0;
  for (int i = 0, shift = 0; i < 10; ++i, shift += 7) {
    int c = in.get();
    if (c == std::char_traits<char>::eof()) return NewError(i == 0 ? "EOF" : "unexpected EOF");
    auto b = static_cast<std::uint8_t>(c);
    // Nine bytes fill bits 0 to 62, so the tenth can add only bit 63. A short example: 0xac 0x02
    // gives 44 + (2 << 7) = 300.
    if (i == 9 && b > 1) break;
    v |= std::uint64_t{b & 0x7fu} << shift;
    if (b < 0x80) return nullptr;
  }
  return NewError("binary: varint overflows a 64-bit integer");
}

}  // namespace

BatchResult ReadBatch(std::istream& in) {
  BatchResult r;
  int head = in.get();
  if (head == std::char_traits<char>::eof()) {
    r.End = true;
    return r;
  }
  if (head != EvEventBatch) {
    r.Err = NewError(fmt::Sprintf("expected batch event, got event type %d", head));
    return r;
  }
  struct {
    const char* what;
    std::uint64_t* into;
  } fields[] = {{"gen", &r.B.Gen}, {"M ID", &r.B.M}, {"timestamp", &r.B.Time}};
  for (const auto& f : fields) {
    if (Error err = ReadUvarint(in, *f.into)) {
      r.Err = NewError(fmt::Sprintf("error reading batch %s: %s", f.what, err->Text()));
      return r;
    }
  }
  std::uint64_t size = 0;
  if (Error err = ReadUvarint(in, size)) {
    r.Err = NewError(fmt::Sprintf("error reading batch size: %s", err->Text()));
    return r;
  }
  // Checked before the resize, so a damaged size cannot ask for a huge allocation.
  if (size > kMaxBatchSize) {
    r.Err = NewError(fmt::Sprintf("invalid batch size %d, maximum is %d", size, kMaxBatchSize));
    return r;
  }
  r.B.Data.resize(size);
  in.read(r.B.Data.data(), static_cast<std::streamsize>(size));
  auto got = static_cast<std::uint64_t>(in.gcount());
  if (got != size) {
    r.Err = NewError(fmt::Sprintf("failed to read full batch: read %d but wanted %d", got, size));
  }
  return r;
}

bool ByteCursor::Byte(std::uint8_t& b) {
  if (data_.empty()) return false;
  b = static_cast<std::uint8_t>(data_.front());
  data_.remove_prefix(1);
  return true;
}

// On false the cursor stays where it was, but v may hold part of the value.
bool ByteCursor::Uvarint(std::uint64_t& v) {
  v = 0;
  for (std::size_t i = 0, shift = 0; i < 10 && i < data_.size(); ++i, shift += 7) {
    auto b = static_cast<std::uint8_t>(data_[i]);
    if (i == 9 && b > 1) return false;
    v |= std::uint64_t{b & 0x7fu} << shift;
    if (b < 0x80) {
      data_.remove_prefix(i + 1);
      return true;
    }
  }
  return false;
}

// out points into the cursor's bytes without a copy, so it is valid only as long as they are.
bool ByteCursor::Bytes(std::size_t n, std::string_view& out) {
  if (data_.size() < n) return false;
  out = data_.substr(0, n);
  data_.remove_prefix(n);
  return true;
}

}  // namespace kelvatrix::trace::v2
