// The binary record encoding.

#include "encoding/encoding.h"

namespace kelvatrix::encoding {

namespace {
class BinaryEncodingImpl final : public Encoding {
 public:
  std::string ContentType() const override { return "application/vnd.kelvatrix.binary"; }
  std::unique_ptr<Decoder> NewDecoder(std::istream& r) const override { return nullptr; }
  std::unique_ptr<Encoder> NewEncoder(std::ostream& w) const override { return nullptr; }
  encoding::Type Type() const override { return TypeBinary; }
};
}  // namespace

const Encoding& Binary() {
  static const auto* e = new BinaryEncodingImpl();
  return *e;
}

}  // namespace kelvatrix::encoding
