/*
 * Recurses through a record's fields, pairing them by index with the command tags that FrameOf
 * finds for the type, and passes the first error straight up.
 */
#include "cmd/walk_struct.h"

#include "cmd/command_tags.h"

namespace kelvatrix::cmd {

Error WalkStruct(void* record, const reflect::Type* type, const WalkFunc& fn) {
  const RecordFrame* frame = FrameOf(type);
  const auto& fields = type->Fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const reflect::Field& field = fields[i];
    if (field.access == nullptr) continue;
    // A type without a frame, or an index past the frame's fields, counts as untagged.
    if (frame != nullptr && i < frame->fields.size() &&
        (!frame->fields[i].command.empty() || frame->fields[i].internal)) {
      continue;
    }
    void* address = field.access(record);
    const reflect::Type* ft = field.FieldType();
    bool exported = !field.name.empty() && field.name[0] >= 'A' && field.name[0] <= 'Z';
    if (exported) {
      if (Error err = fn(address, ft)) return err;
    }
    // The callback has already had this record, so the walk below sees what it changed there.
    if (ft->kind == reflect::Kind::Struct) {
      if (Error err = WalkStruct(address, ft, fn)) return err;
    }
  }
  return nullptr;
}

}  // namespace kelvatrix::cmd
