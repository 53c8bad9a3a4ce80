#pragma once
// New imports of a test file as a declaration of their own, so that adding tests to
// the user's own file adds lines to it and changes none of its import lines.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kelvatrix::language::golang {

struct ImportsApartResult {
  /// The file with the import declarations of `printedOriginal` and, behind them, one
  /// declaration of the imports that `printed` adds.
  std::string Text;
  /// For each line of `printed` (index 0 is line 1), its line in `Text`; 0 for the
  /// lines of its import declarations.
  std::vector<std::size_t> LineOf;
};

/// `printed` (gofmt'd, the original's declarations and more) with the original's
/// import declarations as they were and the added imports apart; none when the
/// original has no imports or `printed` drops one of them.
std::optional<ImportsApartResult> ImportsApart(const std::string& printedOriginal, const std::string& printed);

}  // namespace kelvatrix::language::golang
