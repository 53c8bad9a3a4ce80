#pragma once
// Filters restrict an analysis to some files, functions and source lines of a
// project.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/ast/location/location.h"
#include "model/errors/error.h"

namespace kelvatrix::model {

struct Symbol;

/// One filter argument: a file glob, an optional symbol regular expression and an
/// optional source range, written "file::symbol:start-end".
struct FilterArgument {
  std::shared_ptr<ast::location::Range> Range;
  std::string File;
  std::string Symbol;

  /// The text form, which parses back into an equal argument.
  std::string String() const;
  /// Refuses file patterns that leave the project and invalid symbol patterns.
  Error Validate() const;
  /// Whether the file (and, when given, the symbol) is selected by this argument.
  std::pair<bool, Error> MatchesFileAndSymbol(std::string_view filePath, const model::Symbol* symbol) const;
  /// Every path below `directory` that the file pattern selects, relative and
  /// "/"-separated, files and directories alike.
  std::pair<std::vector<std::string>, Error> MatchDirectory(const std::string& directory) const;

  bool operator==(const FilterArgument& o) const;
};

/// Result of parsing filter arguments.
struct ParsedFilterArgument {
  FilterArgument argument;
  Error err;
};

/// Parses "file[::symbol][:line[:column][-line[:column]]]".
ParsedFilterArgument ParseFilterArgument(std::string_view text);
/// Trims, skips empty texts, parses and validates each; the first error ends it.
std::pair<std::vector<FilterArgument>, Error> ParseFilterArguments(const std::vector<std::string>& texts);

/// A line and an optional column ("12" or "12:3"); the column is 0 when absent.
struct LineAndColumn {
  int64_t line = 0;
  int64_t column = 0;
  Error err;
};
LineAndColumn ParseLineAndColumn(std::string_view text);

/// A list of filter arguments; an absent filter (`FilterNone`) or one without
/// arguments restricts nothing.
class Filter {
 public:
  explicit Filter(std::vector<FilterArgument> arguments = {}) : arguments_(std::move(arguments)) {}

  /// Whether any argument selects the file (and symbol).
  static std::pair<bool, Error> Match(const Filter* filter, std::string_view filePath, const model::Symbol* symbol);
  static std::vector<FilterArgument> Arguments(const Filter* filter);
  static std::vector<std::string> FilteredPaths(const Filter* filter);
  static bool Empty(const Filter* filter);

  /// Completes the filter against the project directory: collects the selected
  /// paths and widens patterns naming directories to everything below them.
  Error matchDirectory(const std::string& directory);

 private:
  std::vector<FilterArgument> arguments_;
  std::vector<std::string> filteredPaths_;
};

/// The absent filter.
inline constexpr const Filter* FilterNone = nullptr;

/// The short name of a function for symbol patterns: without package and without
/// the overload suffix ("!" alone, or "!" and a 32-character digest).
std::string FilterSymbolName(std::string_view functionName);

}  // namespace kelvatrix::model
