#pragma once
// The stream reader of the binary record encoding (internal). Input may come from
// other processes, versions or the network: every length is checked against the
// bytes that remain, nesting is capped, unknown type names are refused.

#include <iosfwd>
#include <string>
#include <vector>

#include "encoding/encoding.h"

namespace kelvatrix::encoding::binarydetail {

class StreamReader final : public Decoder {
 public:
  explicit StreamReader(std::istream& r) : r_(r) {}
  Error Decode(const reflect::Type* t, void* target) override;

 private:
  struct Def {
    reflect::Kind kind = reflect::Kind::Invalid;
    std::string name;
    std::vector<std::pair<std::string, uint64_t>> fields;
    uint64_t elem = 0, key = 0, len = 0;
  };
  class Cursor;

  Error ReadMessage(char* kind, std::string* payload);
  Error ReadTypes(std::string_view payload);
  bool Read(Cursor& c, uint64_t id, const reflect::Type* t, void* v, int depth);
  bool ReadScalar(Cursor& c, reflect::Kind kind, const reflect::Type* t, void* v);
  bool ReadInterface(Cursor& c, const reflect::Type* t, void* v, int depth);
  const Def* DefOf(uint64_t id) const;
  std::string DescribeId(uint64_t id) const;
  std::string DescribeId(uint64_t id, std::vector<uint64_t>& path, std::size_t& budget) const;
  static constexpr std::size_t kMaxDescribedDepth = 32;
  static constexpr std::size_t kMaxDescribedTypes = 64;
  bool Mismatch(uint64_t id, const reflect::Type* t);
  bool Corrupt(std::string what);

  std::istream& r_;
  bool started_ = false;
  std::vector<Def> defs_;
  Error err_;
};

}  // namespace kelvatrix::encoding::binarydetail
