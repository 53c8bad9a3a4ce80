/*
 * Numbers file paths from 1 by keeping a vector for number to path and a map for path to number.
 * Add must update both together, or FileAt and Find would disagree.
 */
#include "model/ast/location/file_set.h"

#include "model/errors/panic.h"
#include "reflect/record.h"

namespace kelvatrix::model::ast::location {

Int FileSet::Add(const std::string& path) {
  // The 0 is a placeholder, replaced below for a new path; a known path keeps its number.
  auto [it, added] = Set.try_emplace(path, 0);
  if (added) {
    Files.push_back(path);
    // Taken after the push, so the first path gets 1 and sits at Files[0].
    it->second = static_cast<Int>(Files.size());
  }
  return it->second;
}

Int FileSet::Find(const std::string& path) const {
  auto it = Set.find(path);
  return it == Set.end() ? 0 : it->second;
}

const std::string& FileSet::FileAt(Int index) const {
  if (index == 0) PanicWith("file index 0 is invalid by definition");
  if (index < 0 || static_cast<std::size_t>(index) > Files.size()) {
    PanicWith("file index " + std::to_string(index) + " is not in the file set");
  }
  return Files[static_cast<std::size_t>(index) - 1];
}

const reflect::Type* FileSet::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<FileSet>("model/ast/location", "FileSet")
                                      .Field<&FileSet::Files>("Files")
                                      .Field<&FileSet::Set>("Set")
                                      .Build();
  return t;
}

}  // namespace kelvatrix::model::ast::location
