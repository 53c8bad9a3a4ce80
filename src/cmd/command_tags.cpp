/*
 * Keeps one process-wide table from record descriptor to frame view behind a mutex; registering a
 * type again replaces its entry, and an unregistered type looks up as null.
 */
#include "cmd/command_tags.h"

#include <map>
#include <mutex>

namespace kelvatrix::cmd {

namespace {

struct FrameTable {
  std::mutex mu;
  std::map<const reflect::Type*, RecordFrame> frames;
};

FrameTable& Table() {
  // Allocated on first use and never deleted, so lookups still work while other static objects are
  // being destroyed.
  static FrameTable* table = new FrameTable();
  return *table;
}

}  // namespace

const RecordFrame* FrameOf(const reflect::Type* record) {
  FrameTable& table = Table();
  std::lock_guard lock(table.mu);
  auto it = table.frames.find(record);
  return it == table.frames.end() ? nullptr : &it->second;
}

void RegisterFrame(const reflect::Type* record, RecordFrame frame) {
  FrameTable& table = Table();
  std::lock_guard lock(table.mu);
  table.frames.insert_or_assign(record, std::move(frame));
}

Object* AsObject(const reflect::Type* record, void* address) {
  const RecordFrame* frame = FrameOf(record);
  return frame != nullptr && frame->asObject != nullptr ? frame->asObject(address) : nullptr;
}

}  // namespace kelvatrix::cmd
