// The JSON encoding: values as JSON, one per line on a stream.

#include <istream>
#include <ostream>

#include "encoding/encoding.h"
#include "encoding/json_internal.h"

namespace kelvatrix::encoding {

namespace {

// Turns values into newline-ended JSON on an output stream and cuts them back out of an input
// stream. The encoder marshals a value whole before it writes; the decoder gathers text in a
// buffer until one complete value can be scanned, then unmarshals just that part. Both hold the
// stream by reference, so it must outlive them.
class JSONEncoder final : public Encoder {
 public:
  explicit JSONEncoder(std::ostream& w) : w_(w) {}
  Error Encode(const reflect::Type* t, const void* value) override {
    EncodeResult r = JSONMarshal(t, value);
    if (r.err) return r.err;
    r.bytes.push_back('\n');
    w_.write(r.bytes.data(), static_cast<std::streamsize>(r.bytes.size()));
    if (!w_) return NewError("write error");
    return nullptr;
  }

 private:
  std::ostream& w_;
};

// Reads one value at a time, taking from the stream only what has arrived, so that
// it serves pipes of JSON lines.
class JSONDecoder final : public Decoder {
 public:
  explicit JSONDecoder(std::istream& r) : r_(r) {}

  Error Decode(const reflect::Type* t, void* target) override {
    // Only syntax errors are kept, as the start of the next value is then unknown. When
    // unmarshalling fails, the value has already been cut from the buffer, so the next call goes
    // on behind it.
    if (err_) return err_;
    for (;;) {
      std::size_t pos = 0;
      while (pos < buf_.size() && jsondetail::IsSpace(buf_[pos])) ++pos;
      if (pos == buf_.size() && eof_) return ErrEndOfInput;
      // Until the stream has ended, a number at the buffer's end is not finished: 12 may still
      // become 123.
      jsondetail::ScanResult r = jsondetail::ScanValue(buf_, pos, eof_);
      if (r.status == jsondetail::ScanStatus::Ok) {
        std::string value = buf_.substr(0, r.end);
        buf_.erase(0, r.end);
        return JSONUnmarshal(value, t, target);
      }
      if (r.status == jsondetail::ScanStatus::Error) {
        if (r.atEnd) return err_ = ErrUnexpectedEndOfInput;
        return err_ = NewError(r.message);
      }
      Fill();
    }
  }

 private:
  void Fill() {
    char chunk[65536];
    if (r_.peek() == std::char_traits<char>::eof()) {
      eof_ = true;
      return;
    }
    std::streamsize n = r_.readsome(chunk, sizeof chunk);
    // `peek` has waited for a byte, yet `readsome` may still report none at hand; taking one with
    // `get` keeps the loop moving.
    if (n <= 0) {
      int c = r_.get();
      if (c == std::char_traits<char>::eof()) {
        eof_ = true;
        return;
      }
      buf_.push_back(static_cast<char>(c));
      return;
    }
    buf_.append(chunk, static_cast<std::size_t>(n));
  }

  std::istream& r_;
  std::string buf_;
  bool eof_ = false;
  Error err_;
};

class JSONEncodingImpl final : public Encoding {
 public:
  std::string ContentType() const override { return "application/json"; }
  std::unique_ptr<Decoder> NewDecoder(std::istream& r) const override { return std::make_unique<JSONDecoder>(r); }
  std::unique_ptr<Encoder> NewEncoder(std::ostream& w) const override { return std::make_unique<JSONEncoder>(w); }
  encoding::Type Type() const override { return TypeJSON; }
};

}  // namespace

const Encoding& JSON() {
  static const auto* e = new JSONEncodingImpl();
  return *e;
}

}  // namespace kelvatrix::encoding
