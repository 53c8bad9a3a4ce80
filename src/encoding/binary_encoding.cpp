// The binary record encoding: the default encoding of the system.

#include "encoding/binary_reader.h"
#include "encoding/binary_writer.h"
#include "encoding/encoding.h"

namespace kelvatrix::encoding {

namespace {
class BinaryEncodingImpl final : public Encoding {
 public:
  std::string ContentType() const override { return "application/vnd.kelvatrix.records"; }
  std::unique_ptr<Decoder> NewDecoder(std::istream& r) const override {
    return std::make_unique<binarydetail::StreamReader>(r);
  }
  std::unique_ptr<Encoder> NewEncoder(std::ostream& w) const override {
    return std::make_unique<binarydetail::StreamWriter>(w);
  }
  // Straight into the string, without a stream's buffer to grow and copy.
  EncodeResult EncodeBytes(const reflect::Type* t, const void* value) const override {
    std::string out;
    if (Error err = binarydetail::StreamWriter(out).Encode(t, value)) return {"", err};
    return {std::move(out), nullptr};
  }
  encoding::Type Type() const override { return TypeBinary; }
};
}  // namespace

const Encoding& Binary() {
  static const auto* e = new BinaryEncodingImpl();
  return *e;
}

}  // namespace kelvatrix::encoding
