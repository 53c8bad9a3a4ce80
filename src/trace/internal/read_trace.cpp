/*
 * Splits the bytes after the header into records. `Next` decodes a head byte, sends string records
 * to `ReadString`, which fills the caller's string table, and loops until it has another kind of
 * record to hand out, whose values `ReadValues` collects. Strings therefore enter the table only
 * as the caller keeps asking for records.
 */
#include "trace/internal/read_trace.h"

#include "fmt/errorf.h"
#include "trace/internal/event.h"

namespace kelvatrix::trace::internal {

bool SupportedVersion(int ver) {
  switch (ver) {
    case 1005:
    case 1007:
    case 1008:
    case 1009:
    case 1010:
    case 1011:
    case 1019:
    case 1021:
      return true;
    default:
      return false;
  }
}

bool RecordReader::Next(RawRecord& rec, Error& err) {
  for (;;) {
    const std::int64_t off0 = in_.Offset();
    std::uint8_t head = 0;
    // `err` is not set here, so a caller that passes it in empty can tell the end of the input
    // from a failure.
    if (!in_.ReadByte(head)) return false;
    const std::uint8_t typ = head & 0x3f;
    // The low six bits are the type and the top two the value count less one: 0x84 is type 4 with
    // three values.
    std::uint8_t narg = static_cast<std::uint8_t>((head >> 6) + 1);
    std::uint8_t inlineArgs = 4;
    if (ver_ < 1007) {
      ++narg;
      ++inlineArgs;
    }
    // The bound on `typ` is tested before the table is indexed, since six bits can hold more than
    // the table has.
    if (typ == EvNone || typ >= EvCount || EventDescriptions[typ].minVersion > ver_) {
      err = fmt::Errorf("unknown event type %v at offset 0x%x", typ, off0);
      return false;
    }
    if (typ == EvString) {
      if ((err = ReadString())) return false;
      continue;
    }
    rec.off = off0;
    rec.typ = typ;
    rec.count = 0;
    rec.sargs.clear();
    if ((err = ReadValues(rec, narg, inlineArgs))) return false;
    if (typ == EvUserLog) {
      if ((err = in_.ReadStr(rec.sargs))) return false;
    }
    return true;
  }
}

Error RecordReader::ReadString() {
  std::uint64_t id = 0;
  if (Error err = in_.ReadVal(id)) return err;
  if (id == 0) return fmt::Errorf("string at offset %d has invalid id 0", in_.Offset());
  if (strings_.count(id)) {
    return fmt::Errorf("string at offset %d has duplicate id %v", in_.Offset(), id);
  }
  std::uint64_t ln = 0;
  if (Error err = in_.ReadVal(ln)) return err;
  if (ln == 0) return fmt::Errorf("string at offset %d has invalid length 0", in_.Offset());
  // Checked before the read, so a huge length in the input never becomes a read of that size.
  if (ln > kMaxTextLength) {
    return fmt::Errorf("string at offset %d has too large length %v", in_.Offset(), ln);
  }
  const std::int64_t off = in_.Offset();
  std::string text;
  std::size_t n = in_.ReadFull(text, static_cast<std::size_t>(ln));
  if (n != ln) {
    return fmt::Errorf("failed to read trace at offset %d: read %v, want %v, error %v", off, n, ln,
                       ReadFullErrorText(n));
  }
  strings_.emplace(id, std::move(text));
  return nullptr;
}

Error RecordReader::ReadValues(RawRecord& rec, std::uint8_t narg, std::uint8_t inlineArgs) {
  auto readArg = [&](std::uint64_t& v) -> Error {
    const std::int64_t at = in_.Offset();
    if (Error err = in_.ReadVal(v)) {
      return fmt::Errorf("failed to read event %v argument at offset %v (%v)", rec.typ, at, err);
    }
    return nullptr;
  };
  std::uint64_t v = 0;
  // The highest count marks the long form: top bits 3 give 4 against 4, or 5 against 5 before 1.7.
  if (narg < inlineArgs) {
    for (int i = 0; i < narg; ++i) {
      if (Error err = readArg(v)) return err;
      rec.Push(v);
    }
    return nullptr;
  }
  // A long record: its length in bytes, then values up to that length.
  if (Error err = readArg(v)) return err;
  const std::uint64_t evLen = v;
  const std::int64_t off1 = in_.Offset();
  // Counts bytes, not values, so the last value may run past the end. With a length of 1 and a
  // two-byte value, `got` is 2 and the record is refused; a length of 0 gives no values.
  while (evLen > static_cast<std::uint64_t>(in_.Offset() - off1)) {
    if (Error err = readArg(v)) return err;
    rec.Push(v);
  }
  const std::uint64_t got = static_cast<std::uint64_t>(in_.Offset() - off1);
  if (evLen != got) {
    return fmt::Errorf("event has wrong length at offset 0x%x: want %v, got %v", rec.off, evLen,
                       got);
  }
  return nullptr;
}

}  // namespace kelvatrix::trace::internal
