#pragma once
// Dotted decimal version numbers ("17", "1.8", "11.0.2", "1.8.0.292").

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::parser {

/// A parsed version; omitted minor or patch numbers are 0 and flagged.
struct SemanticVersion {
  uint64_t Major = 0;
  uint64_t Minor = 0;
  uint64_t Patch = 0;
  /// The numbers after the third; absent when there are none.
  std::optional<std::vector<uint64_t>> Appendix;
  bool IsMinorOmitted = false;
  bool IsPatchOmitted = false;

  /// "major.minor.patch" and the appendix, omitted parts as 0.
  std::string String() const;
  std::string MajorString() const { return std::to_string(Major); }
  std::string MinorString() const { return std::to_string(Minor); }
  std::string PatchString() const { return std::to_string(Patch); }
  std::string MajorMinorString() const;
  std::string MajorMinorPatchString() const;
  /// Whether the versions agree where both give a number ("11" matches "11.0.2").
  bool Matches(const SemanticVersion& other) const;

  /// Describes the record for printing and the encodings.
  static const reflect::Type* ReflectType();
};

/// Parses the whole text; anything but dotted digits is `ErrMalformedData`.
struct SemanticVersionResult {
  SemanticVersion Version;
  Error Err;
};
SemanticVersionResult ParseSemanticVersion(const std::string& versionRaw);

/// Ascending order: major, minor, patch, then the appendix, a missing appendix number
/// counting as 0, so that the order is a strict weak order.
bool SemanticVersionLess(const SemanticVersion& a, const SemanticVersion& b);

/// A list of versions with the sort operations.
class BySemanticVersion : public std::vector<SemanticVersion> {
 public:
  using std::vector<SemanticVersion>::vector;
  std::size_t Len() const { return size(); }
  void Swap(std::size_t i, std::size_t j) { std::swap((*this)[i], (*this)[j]); }
  bool Less(std::size_t i, std::size_t j) const { return SemanticVersionLess((*this)[i], (*this)[j]); }
  /// Sorts in place, stable.
  void Sort();
};

}  // namespace kelvatrix::parser
