// The YAML encoding.

#include "encoding/encoding.h"

namespace kelvatrix::encoding {

namespace {
class YAMLEncodingImpl final : public Encoding {
 public:
  std::string ContentType() const override { return "application/x-yaml"; }
  std::unique_ptr<Decoder> NewDecoder(std::istream& r) const override { return nullptr; }
  std::unique_ptr<Encoder> NewEncoder(std::ostream& w) const override { return nullptr; }
  encoding::Type Type() const override { return TypeYAML; }
};
}  // namespace

const Encoding& YAML() {
  static const auto* e = new YAMLEncodingImpl();
  return *e;
}

}  // namespace kelvatrix::encoding
