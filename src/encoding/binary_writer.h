#pragma once
// The stream writer of the binary record encoding (internal).

#include <iosfwd>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "encoding/encoding.h"

namespace kelvatrix::encoding::binarydetail {

/// Writes values to one stream, or appends them to one string; each type is defined
/// once per stream.
class StreamWriter final : public Encoder {
 public:
  explicit StreamWriter(std::ostream& w) : w_(&w) {}
  explicit StreamWriter(std::string& out) : out_(&out) {}
  Error Encode(const reflect::Type* t, const void* value) override;

 private:
  uint64_t TypeId(const reflect::Type* t);
  void Value(std::string& out, const reflect::Type* t, const void* v, int depth);
  // The name and type id that stand before a value of dynamic type `dt`.
  const std::string& InterfaceHead(const reflect::Type* dt);

  std::ostream* w_ = nullptr;
  std::string* out_ = nullptr;
  // The value being written: its length goes before it. Kept between values.
  std::string body_;
  bool started_ = false;
  std::unordered_map<const reflect::Type*, uint64_t> ids_;
  uint64_t nextId_ = 64;
  std::vector<std::pair<uint64_t, std::string>> pending_;
  // Met once per value behind an interface (every node of a tree), so kept.
  std::unordered_map<const reflect::Type*, std::string> heads_;
  Error err_;
};

}  // namespace kelvatrix::encoding::binarydetail
