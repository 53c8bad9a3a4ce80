#pragma once
// The frame's tags of a record field beyond the descriptor's option tags (subcommands,
// groups, positional arguments, internal links), and the builder that declares both.
// They live beside the descriptor in a table of the frame, keyed by record type.

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "reflect/record.h"

namespace kelvatrix::cmd {

/// Base of every record that answers hooks: the frame asks an object for a hook by
/// casting it to the hook's interface.
class Object {
 public:
  virtual ~Object() = default;
};

/// What the frame reads of one field besides `reflect::FieldTags`.
struct CommandTags {
  /// The field is a subcommand of this name (its description is the field's
  /// `description` tag).
  std::string command;
  std::vector<std::string> aliases;
  /// The field is a record whose options form a group of this name.
  std::string group;
  /// A link the frame never follows and the parser never reads (`command-internal`).
  bool internal = false;
  /// An option left out of the help.
  bool hidden = false;
  /// The field takes positional arguments under this name (a list takes all left).
  std::string positional;
  /// A positional list that wraps a command line: every word after its first one is
  /// taken as it is, options included.
  bool passRest = false;
};

/// The frame's view of one record type: the tags per field, in field order, and the
/// record as a hook object.
struct RecordFrame {
  std::vector<CommandTags> fields;
  Object* (*asObject)(void* record) = nullptr;
};

/// The frame's view of a record type; null for records declared without it.
const RecordFrame* FrameOf(const reflect::Type* record);
void RegisterFrame(const reflect::Type* record, RecordFrame frame);

/// The hook object of a value of the record type at `address`, or null.
Object* AsObject(const reflect::Type* record, void* address);

/// Declares a record's descriptor together with the frame's tags:
///
///   return cmd::CommandRecordBuilder<Root>("cmd/kelvatrix-local/cmd", "Command")
///       .Field<&Root::Debug>("Debug", {.option = "debug"})
///       .Field<&Root::Help>("Help", {.description = "Show help message."},
///                           {.command = "help", .aliases = {"h"}})
///       .Build();
template <class R>
class CommandRecordBuilder {
 public:
  CommandRecordBuilder(std::string_view pkgPath, std::string_view name) : builder_(pkgPath, name) {}

  template <auto M>
  CommandRecordBuilder& Field(std::string_view name, reflect::FieldTags tags = {}, CommandTags frame = {}) {
    builder_.template Field<M>(name, std::move(tags));
    frame_.fields.push_back(std::move(frame));
    return *this;
  }

  const reflect::Type* Build() {
    if constexpr (std::is_base_of_v<Object, R>) {
      frame_.asObject = [](void* p) -> Object* { return static_cast<R*>(p); };
    }
    const reflect::Type* t = builder_.Build();
    RegisterFrame(t, std::move(frame_));
    return t;
  }

 private:
  reflect::RecordBuilder<R> builder_;
  RecordFrame frame_;
};

}  // namespace kelvatrix::cmd
