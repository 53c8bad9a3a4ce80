#pragma once
// The settings registry: every configuration key the system knows, arranged in a
// tree of groups whose names joined with "." form the dotted keys.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/ast/dependency_reference.h"
#include "model/config/setting.h"

namespace kelvatrix::model::config {

/// The value type of "Code.Dependencies".
using DependencyReferences = std::vector<std::shared_ptr<ast::DependencyReference>>;

/// One node of the key tree.
struct Group {
  std::string Key;  // empty for the root
  std::vector<SettingRef> Settings;
  std::vector<std::shared_ptr<Group>> Groups;
  std::map<std::string, SettingRef> keys;  // filled when the registry is built
};

/// The root of the registered key tree, in registration order.
const std::shared_ptr<Group>& ConfigurationGroupRoot();

/// Every full dotted key with its setting; built once, read-only afterwards.
const AllowedSettings& AllSettings();

/// Builds the table of a key tree; two settings with one key in one group are a
/// programming error.
AllowedSettings BuildAllSettings(Group& root);

/// The full dotted keys in registration order (depth first, settings before groups).
std::vector<std::string> AllSettingKeysInOrder();

/// The number as an unsigned integer when it is exactly a whole number in range.
std::pair<uint64_t, Error> float64ToUint(double number);

}  // namespace kelvatrix::model::config
