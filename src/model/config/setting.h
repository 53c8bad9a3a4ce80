#pragma once
// `Setting`: one registered configuration key with its type, defaults and the
// conversion of values read from JSON or a settings map.

#include <map>
#include <memory>
#include <string>

#include "model/config/store.h"
#include "model/errors/error.h"

namespace kelvatrix::model::config {

/// The value a setting made of its input, or the error.
struct ParseResult {
  Value value;
  Error err;
};

class Setting {
 public:
  virtual ~Setting() = default;
  /// The default for a language identifier, or for "*" (every language).
  virtual Lookup DefaultValueForLanguage(std::string_view language) const = 0;
  virtual std::string Description() const = 0;
  /// The setting's name within its group.
  virtual std::string Key() const = 0;
  /// Turns a value read from JSON or a settings map into the setting's own type.
  virtual ParseResult Parse(const Value& value) const = 0;
};

using SettingRef = std::shared_ptr<const Setting>;

/// A table of allowed settings: full dotted key to setting.
using AllowedSettings = std::map<std::string, SettingRef, std::less<>>;

}  // namespace kelvatrix::model::config
