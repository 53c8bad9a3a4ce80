// Names of the types that travel behind interfaces in the binary encoding.

#include <mutex>
#include <unordered_map>

#include "encoding/binary.h"
#include "encoding/binary_format.h"
#include "encoding/json.h"
#include "encoding/json_internal.h"

namespace kelvatrix::encoding {

namespace {
// `mu` guards `byName`, which both registration and lookup use.
struct Names {
  std::mutex mu;
  std::unordered_map<std::string, const reflect::Type*> byName;
};
Names& TheNames() {
  // Built once on first use and not freed, so the table also outlives static destruction.
  static Names* n = [] {
    auto* names = new Names();
    for (const reflect::Type* t :
         {reflect::TypeOf<bool>(), reflect::TypeOf<Int>(), reflect::TypeOf<int8_t>(), reflect::TypeOf<int16_t>(),
          reflect::TypeOf<int32_t>(), reflect::TypeOf<int64_t>(), reflect::TypeOf<Uint>(), reflect::TypeOf<uint8_t>(),
          reflect::TypeOf<uint16_t>(), reflect::TypeOf<uint32_t>(), reflect::TypeOf<uint64_t>(),
          reflect::TypeOf<float>(), reflect::TypeOf<double>(), reflect::TypeOf<std::string>(),
          reflect::TypeOf<JSONArray>(), reflect::TypeOf<JSONObject>()}) {
      // Keyed through InterfaceName, as registration is, so both follow one naming rule.
      names->byName[binarydetail::InterfaceName(t)] = t;
    }
    return names;
  }();
  return *n;
}
}  // namespace

void RegisterInterfaceType(const reflect::Type* t) {
  auto& n = TheNames();
  std::lock_guard lock(n.mu);
  // A second type with the same name replaces the first.
  n.byName[binarydetail::InterfaceName(t)] = t;
}

namespace binarydetail {

std::string InterfaceName(const reflect::Type* t) {
  std::string full = t->FullName();
  if (!full.empty()) return full;
  // A reference has no full name of its own here, so a named element lends it one with "*" in
  // front; other unnamed types fall through to their type text.
  if (t->kind == reflect::Kind::Pointer && t->Elem() && !t->Elem()->FullName().empty()) {
    return "*" + t->Elem()->FullName();
  }
  return jsondetail::GoTypeString(t);
}

const reflect::Type* ResolveInterfaceName(std::string_view name) {
  {
    // The inner block releases the lock before reflect::Lookup runs, and entries of this table win
    // over it.
    auto& n = TheNames();
    std::lock_guard lock(n.mu);
    auto it = n.byName.find(std::string(name));
    if (it != n.byName.end()) return it->second;
  }
  return reflect::Lookup(name);
}

// Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC 0x02.
void PutVarint(std::string& out, uint64_t v) {
  if (v < 0x80) {
    out.push_back(static_cast<char>(v));
    return;
  }
  // 64 bits at seven a byte need at most ten bytes.
  char bytes[10];
  std::size_t n = 0;
  while (v >= 0x80) {
    bytes[n++] = static_cast<char>(v | 0x80);
    v >>= 7;
  }
  bytes[n++] = static_cast<char>(v);
  out.append(bytes, n);
}

}  // namespace binarydetail
}  // namespace kelvatrix::encoding
