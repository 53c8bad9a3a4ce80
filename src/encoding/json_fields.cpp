// Which fields of a record JSON sees, after Go's rules: exported names only, tags
// rename, embedded records promote their fields, and of equal names the shallowest
// (then the tagged) one wins while a tie hides them all.

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "encoding/json_internal.h"

namespace kelvatrix::encoding::jsondetail {

namespace {

// Works out the JSON keys of a record type and answers two questions about types and values that
// the codec asks. `Resolve` walks the embedded records level by level, collects every visible
// field as a candidate, then sorts the candidates so that one look at the first two of a name
// settles which wins. The result depends on the type alone, so it is kept in a cache for the
// process, with a lock-free map per thread in front of it.
bool Exported(std::string_view name) { return !name.empty() && name[0] >= 'A' && name[0] <= 'Z'; }

struct Candidate {
  FieldInfo info;
  std::vector<std::size_t> index;
};

// Looks through one unnamed pointer only, so embedding a record and embedding a pointer to it are
// treated alike.
const reflect::Type* StructBehindPointer(const reflect::Type* t) {
  if (t->kind == reflect::Kind::Pointer && t->name.empty()) t = t->Elem();
  return t;
}

std::vector<FieldInfo> Resolve(const reflect::Type* root) {
  struct Level {
    const reflect::Type* type;
    std::vector<std::size_t> index;
    std::vector<const reflect::Field*> path;
  };
  std::vector<Level> current, next{{root, {}, {}}};
  std::map<const reflect::Type*, int> count, nextCount;
  std::map<const reflect::Type*, bool> visited;
  std::vector<Candidate> found;
  while (!next.empty()) {
    // `next` and `nextCount` were filled by the level above; swapping them in and clearing the old
    // ones starts a fresh level.
    current.swap(next);
    next.clear();
    count.swap(nextCount);
    nextCount.clear();
    for (const auto& lv : current) {
      // A record already met at a shallower level is not walked again, which also ends the walk
      // for records that embed themselves.
      if (visited[lv.type]) continue;
      visited[lv.type] = true;
      const auto& fs = lv.type->Fields();
      for (std::size_t i = 0; i < fs.size(); ++i) {
        const reflect::Field& f = fs[i];
        const reflect::Type* ft = StructBehindPointer(f.FieldType());
        if (f.tags.embedded) {
          // An unexported embedded record is still entered, because its own exported fields can be
          // promoted; an unexported embedded non-record has nothing to offer.
          if (!Exported(f.name) && ft->kind != reflect::Kind::Struct) continue;
        } else if (!Exported(f.name)) {
          continue;
        }
        if (f.tags.skip) continue;
        auto index = lv.index;
        index.push_back(i);
        auto path = lv.path;
        path.push_back(&f);
        if (!f.tags.json.empty() || !f.tags.embedded || ft->kind != reflect::Kind::Struct) {
          Candidate c;
          c.info.tagged = !f.tags.json.empty();
          c.info.name = c.info.tagged ? f.tags.json : f.name;
          c.info.omitEmpty = f.tags.omitEmpty;
          c.info.path = path;
          c.info.type = f.FieldType();
          c.index = index;
          found.push_back(c);
          // Several embeddings of one record at a level: the copy makes the names tie.
          if (count[lv.type] > 1) found.push_back(found.back());
          continue;
        }
        // A record embedded twice at one level is queued once but counted twice. When its fields
        // are collected, the count above 1 adds each of them a second time, so they tie with
        // themselves and vanish.
        if (++nextCount[ft] == 1) next.push_back({ft, index, path});
      }
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    if (a.info.name != b.info.name) return a.info.name < b.info.name;
    if (a.index.size() != b.index.size()) return a.index.size() < b.index.size();
    if (a.info.tagged != b.info.tagged) return a.info.tagged;
    return a.index < b.index;
  });
  std::vector<Candidate> kept;
  for (std::size_t i = 0; i < found.size();) {
    std::size_t n = 1;
    while (i + n < found.size() && found[i + n].info.name == found[i].info.name) ++n;
    // The sort put the shallowest, then the tagged, candidate first, so the first two decide.
    // Untagged fields at {0, 2} and {1, 0} have equal depth and no tag, so neither is kept; were
    // the second tagged, it would sort first and win.
    if (n == 1 || found[i].index.size() != found[i + 1].index.size() ||
        found[i].info.tagged != found[i + 1].info.tagged) {
      kept.push_back(found[i]);
    }
    i += n;
  }
  // Back to declaration order, with promoted fields standing where their record is embedded: {0,
  // 1} comes before {1, 0}, and that before {2}.
  std::sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) { return a.index < b.index; });
  std::vector<FieldInfo> out;
  out.reserve(kept.size());
  for (auto& c : kept) out.push_back(std::move(c.info));
  return out;
}

// The fields of each record, resolved once for the process; entries are never
// removed, so references stay valid.
const std::vector<FieldInfo>& SharedFields(const reflect::Type* t) {
  static std::mutex mu;
  static auto* cache = new std::unordered_map<const reflect::Type*, std::unique_ptr<std::vector<FieldInfo>>>();
  {
    std::lock_guard lock(mu);
    auto it = cache->find(t);
    if (it != cache->end()) return *it->second;
  }
  // Resolved outside the lock, so two threads may do the same work; the first to store wins and
  // the other's copy is dropped. The `unique_ptr` keeps the list in place when the map rehashes.
  auto fields = std::make_unique<std::vector<FieldInfo>>(Resolve(t));
  std::lock_guard lock(mu);
  auto& slot = (*cache)[t];
  if (!slot) slot = std::move(fields);
  return *slot;
}

}  // namespace

const std::vector<FieldInfo>& Fields(const reflect::Type* t) {
  // Every object of a record asks: the reading threads of a large answer would
  // otherwise queue on the lock for each one.
  thread_local std::unordered_map<const reflect::Type*, const std::vector<FieldInfo>*> local;
  if (auto it = local.find(t); it != local.end()) return *it->second;
  const std::vector<FieldInfo>& fields = SharedFields(t);
  local.emplace(t, &fields);
  return fields;
}

bool IsEmptyValue(const reflect::Type* t, const void* v) {
  switch (t->kind) {
    case reflect::Kind::Array:
    case reflect::Kind::Map:
    case reflect::Kind::Slice: return t->Len(v) == 0;
    case reflect::Kind::String: return t->GetString(v).empty();
    case reflect::Kind::Bool: return !t->GetBool(v);
    case reflect::Kind::Float32:
    case reflect::Kind::Float64: return t->GetFloat(v) == 0;
    case reflect::Kind::Pointer:
    case reflect::Kind::Interface: return t->IsNil(v);
    // A record is never empty, even with all its fields zero.
    case reflect::Kind::Struct: return false;
    default:
      if (reflect::IsSignedInteger(t->kind) || reflect::IsUnsignedInteger(t->kind)) return t->GetUint(v) == 0;
      return false;
  }
}

// An element type with its own JSON hook makes the list an ordinary one, so that the hook is not
// bypassed by base64.
bool IsByteSlice(const reflect::Type* t) {
  return t->kind == reflect::Kind::Slice && t->Elem()->kind == reflect::Kind::Uint8 && !t->Elem()->hooks.marshalJSON &&
         !t->Elem()->hooks.checkedMarshalJSON;
}

}  // namespace kelvatrix::encoding::jsondetail
