/*
 * Turns filter texts into arguments, decides which files and symbols they select, and expands them
 * against a project directory. ParseFilterArguments trims, parses and validates each text, and the
 * resulting list goes into a Filter. Filter::Match then accepts as soon as one argument does.
 * matchDirectory fills filteredPaths_ and widens the file patterns in arguments_, so later calls
 * to Match see the widened patterns. The query functions are static and take a pointer, which lets
 * a null filter stand for no restriction.
 */
#include "model/filter.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <re2/re2.h>

#include "mathutil/go_int.h"
#include "model/ast/naming.h"
#include "model/ast/nodes.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/path_glob.h"
#include "model/symbol.h"

namespace kelvatrix::model {

namespace {

std::string_view TrimSpace(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Splits at the first separator. Without one the whole text comes first and the second part is
// empty; found tells that apart from a separator at the very end, as in "a:".
std::pair<std::string_view, std::string_view> Cut(std::string_view s, std::string_view sep, bool* found = nullptr) {
  std::size_t i = s.find(sep);
  if (found) *found = i != std::string_view::npos;
  if (i == std::string_view::npos) return {s, {}};
  return {s.substr(0, i), s.substr(i + sep.size())};
}

bool HasPrefix(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool HasSuffix(std::string_view s, std::string_view p) {
  // The length is checked first because the unsigned subtraction would wrap for a shorter text.
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// Deeper trees are refused rather than walked without end.
constexpr int kMaxDirectoryDepth = 512;

bool IsDirectory(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a directory counts here, unlike in the walk of
  // MatchDirectory.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string JoinSlash(std::string_view a, std::string_view b) {
  // Joining with an empty left side would put "/" in front and make a relative path absolute.
  if (a.empty()) return CleanSlashPath(b);
  if (b.empty()) return CleanSlashPath(a);
  return CleanSlashPath(std::string(a) + "/" + std::string(b));
}

}  // namespace

std::string FilterSymbolName(std::string_view functionName) {
  std::string name = ast::SymbolName(functionName);
  if (!name.empty() && name.back() == '!') {
    name.pop_back();
  } else if (name.size() > 32 && name[name.size() - 33] == '!') {
    name.resize(name.size() - 33);
  }
  return name;
}

bool FilterArgument::operator==(const FilterArgument& o) const {
  if (File != o.File || Symbol != o.Symbol) return false;
  // Ranges are compared by value, not by pointer; two absent ones are equal, and an absent one
  // differs from any present one.
  if (!Range || !o.Range) return !Range && !o.Range;
  return *Range == *o.Range;
}

std::string FilterArgument::String() const {
  std::string s = File;
  if (!Symbol.empty()) s += "::" + Symbol;
  if (Range) {
    // Columns are written even if they were defaulted: "a.go:3" comes back as "a.go:3:1-3:99999",
    // which parses to the same range.
    s += ":" + std::to_string(Range->Start.Line) + ":" + std::to_string(Range->Start.Column) + "-" +
         std::to_string(Range->End.Line) + ":" + std::to_string(Range->End.Column);
  }
  return s;
}

LineAndColumn ParseLineAndColumn(std::string_view text) {
  bool hasColumn = false;
  auto [lineText, columnText] = Cut(text, ":", &hasColumn);
  LineAndColumn r;
  auto line = mathutil::ParseGoInt(lineText, 10, 0);
  if (line.err) {
    r.err = NewCompoundError(ErrInvalidLine, std::string(lineText), line.err);
    return r;
  }
  r.line = line.value;
  if (hasColumn) {
    auto column = mathutil::ParseGoInt(columnText, 10, 0);
    if (column.err) {
      // The line is already stored at this point, so callers must look at err before using the
      // numbers.
      r.err = NewCompoundError(ErrInvalidColumn, std::string(columnText), column.err);
      return r;
    }
    r.column = column.value;
  }
  return r;
}

ParsedFilterArgument ParseFilterArgument(std::string_view text) {
  ParsedFilterArgument r;
  bool hasSymbol = false;
  // "::" has to be cut before ":", which would otherwise split it. "a.go::Foo:3-5:2" gives the
  // file "a.go", the symbol "Foo" and the location "3-5:2".
  auto [first, second] = Cut(text, "::", &hasSymbol);
  std::string_view file, symbol, location;
  if (!hasSymbol) {
    std::tie(file, location) = Cut(first, ":");
  } else {
    file = first;
    std::tie(symbol, location) = Cut(second, ":");
  }
  if (!location.empty()) {
    bool hasEnd = false;
    auto [startText, endText] = Cut(location, "-", &hasEnd);
    LineAndColumn start = ParseLineAndColumn(startText);
    if (start.err) {
      r.err = start.err;
      return r;
    }
    LineAndColumn end = start;
    if (hasEnd) {
      end = ParseLineAndColumn(endText);
      if (end.err) {
        r.err = end.err;
        return r;
      }
    }
    auto range = std::make_shared<ast::location::Range>();
    // Column 0 means none was given. The start then falls to 1 and the end to 99999, so that whole
    // lines are covered.
    range->Start = {start.line, start.column == 0 ? 1 : start.column};
    range->End = {end.line, end.column == 0 ? 99999 : end.column};
    r.argument.Range = std::move(range);
  }
  if (!file.empty()) {
    std::string cleaned = CleanSlashPath(file);
    // The project root is stored as an empty File, which MatchesFileAndSymbol treats as no
    // restriction on files.
    r.argument.File = cleaned == "." ? "" : cleaned;
  }
  r.argument.Symbol = std::string(symbol);
  return r;
}

std::pair<std::vector<FilterArgument>, Error> ParseFilterArguments(const std::vector<std::string>& texts) {
  std::vector<FilterArgument> out;
  for (const std::string& raw : texts) {
    std::string_view text = TrimSpace(raw);
    if (text.empty()) continue;
    ParsedFilterArgument p = ParseFilterArgument(text);
    // Arguments parsed before the error are dropped, so a caller gets either the full list or
    // none.
    if (p.err) return {{}, p.err};
    if (Error err = p.argument.Validate()) return {{}, err};
    out.push_back(std::move(p.argument));
  }
  return {std::move(out), nullptr};
}

Error FilterArgument::Validate() const {
  std::string_view f = File;
  // Looks for "." and ".." as whole path segments at the front, in the middle and at the end; a
  // name such as "..a" passes.
  if (HasPrefix(f, "./") || HasPrefix(f, "../") || f.find("/./") != std::string_view::npos ||
      f.find("/../") != std::string_view::npos || HasSuffix(f, "/.") || HasSuffix(f, "/..")) {
    return NewInternalError(ErrBadPattern, File);
  }
  if (!Symbol.empty()) {
    RE2::Options options;
    options.set_log_errors(false);
    // Compiled only to check the syntax; matching compiles the pattern again.
    RE2 re(Symbol, options);
    if (!re.ok()) return NewInternalError(ErrInvalidRegex, Symbol);
  }
  return nullptr;
}

std::pair<bool, Error> FilterArgument::MatchesFileAndSymbol(std::string_view filePath,
                                                            const model::Symbol* symbol) const {
  if (!File.empty()) {
    GlobMatchResult m = GlobMatch(File, filePath);
    if (m.err) return {false, NewInternalError(m.err, File)};
    if (!m.matched) return {false, nullptr};
  }
  // Without a symbol the file alone decides, and both the symbol pattern and the range are
  // ignored.
  if (symbol != nullptr) {
    const ast::Function* function = symbol->Function.get();
    if (!Symbol.empty()) {
      RE2::Options options;
      options.set_log_errors(false);
      RE2 re(Symbol, options);
      // Panics instead of returning an error because Validate refuses such patterns. An argument
      // built by hand must be validated before it gets here.
      if (!re.ok()) PanicWithError(NewInternalError(ErrInvalidRegex, Symbol));
      std::string name = function != nullptr ? FilterSymbolName(function->Name) : std::string();
      // The match is unanchored: "Foo" also selects "MyFoobar" unless the pattern uses "^" and
      // "$".
      if (!RE2::PartialMatch(name, re)) return {false, nullptr};
    }
    if (Range && function != nullptr) {
      ast::location::Range r = function->EmbeddedCompactFileRange().Range();
      // Changes a local copy only: a function at 3:1-9:1 is compared as 3:1-9:2.
      r.End.Column += 1;
      if (!r.Overlap(*Range)) return {false, nullptr};
    }
  }
  return {true, nullptr};
}

std::pair<std::vector<std::string>, Error> FilterArgument::MatchDirectory(const std::string& directory) const {
  std::string pattern = CleanSlashPath(File);
  if (pattern.empty() || pattern == ".") pattern = "**";
  if (pattern.size() > 1 && pattern.back() == '/') pattern.pop_back();
  // Checks the pattern once, so that a bad one fails also in an empty directory.
  if (GlobMatchResult m = GlobMatch(pattern, ""); m.err) return {{}, NewInternalError(m.err, pattern)};

  std::vector<std::string> found;
  Error failure;
  // A std::function, since the lambda has to call itself by name.
  std::function<void(const std::string&, const std::string&, int)> walk = [&](const std::string& abs,
                                                                              const std::string& rel, int depth) {
    if (depth > kMaxDirectoryDepth) {
      // Keeps the first failure and goes on with the remaining siblings, so paths may be returned
      // along with an error.
      if (!failure) failure = NewInternalError(NewError("directories nested too deeply"), abs);
      return;
    }
    DIR* d = ::opendir(abs.c_str());
    // A directory that cannot be opened adds nothing below it and is not an error.
    if (d == nullptr) return;
    // Names are read in full and the handle closed before descending, so only one directory is
    // open at a time. Sorting makes the result independent of the order readdir gives.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      std::string childRel = rel.empty() ? name : rel + "/" + name;
      std::string childAbs = abs + "/" + name;
      if (GlobMatch(pattern, childRel).matched) found.push_back(childRel);
      // A link to a directory is not followed: links to "." or "/" would loop.
      struct stat st {};
      // Descends whether or not the directory itself matched, because a pattern may select only
      // paths deeper down.
      if (::lstat(childAbs.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) walk(childAbs, childRel, depth + 1);
    }
  };
  walk(directory, "", 0);
  return {std::move(found), failure};
}

std::pair<bool, Error> Filter::Match(const Filter* filter, std::string_view filePath, const model::Symbol* symbol) {
  if (Empty(filter)) return {true, nullptr};
  for (const FilterArgument& a : filter->arguments_) {
    auto [matched, err] = a.MatchesFileAndSymbol(filePath, symbol);
    // An error ends the search even if a later argument would have matched.
    if (err) return {false, err};
    if (matched) return {true, nullptr};
  }
  return {false, nullptr};
}

std::vector<FilterArgument> Filter::Arguments(const Filter* filter) {
  return filter == nullptr ? std::vector<FilterArgument>{} : filter->arguments_;
}

std::vector<std::string> Filter::FilteredPaths(const Filter* filter) {
  // The list is also empty until matchDirectory has succeeded, so an empty result does not prove
  // that nothing matches.
  return Empty(filter) ? std::vector<std::string>{} : filter->filteredPaths_;
}

bool Filter::Empty(const Filter* filter) { return filter == nullptr || filter->arguments_.empty(); }

Error Filter::matchDirectory(const std::string& directory) {
  std::vector<std::string> paths;
  for (FilterArgument& a : arguments_) {
    auto [found, err] = a.MatchDirectory(directory);
    // Arguments handled before the error stay widened, but filteredPaths_ keeps its former
    // content.
    if (err) return err;
    paths.insert(paths.end(), found.begin(), found.end());
    std::string before = a.File;
    if (IsDirectory(JoinSlash(directory, a.File))) a.File = JoinSlash(a.File, "**");
    // "*" alone would reach only the top level, so it is widened to everything as well.
    if (before == "*") a.File = "**";
  }
  filteredPaths_ = std::move(paths);
  return nullptr;
}

}  // namespace kelvatrix::model
