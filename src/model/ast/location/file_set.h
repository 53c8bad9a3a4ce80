#pragma once
// The files of one package, numbered from 1 so that packed positions can name them.

#include <map>
#include <string>
#include <vector>

#include "reflect/type.h"

namespace kelvatrix::model::ast::location {

/// File paths in the order they were added; index 0 never names a file. An empty
/// value is ready to use.
struct FileSet {
  std::vector<std::string> Files;
  std::map<std::string, Int> Set;

  /// The path's index, adding the path when it is new.
  Int Add(const std::string& path);
  /// The path's index; 0 when the set does not hold it. Never writes, so threads
  /// may ask side by side while none adds.
  Int Find(const std::string& path) const;
  /// The path of an index; index 0 and indices beyond the set are programming errors.
  const std::string& FileAt(Int index) const;

  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::model::ast::location
