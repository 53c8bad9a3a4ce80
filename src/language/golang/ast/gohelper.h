#pragma once
// `GoHelper`: the client of the Go helper program, which parses, loads and
// type-checks, and formats Go code with Go's own libraries. Every request is one
// run of the helper under a deadline; a crash, a hang or a malformed answer is an
// internal error carrying the helper's standard error.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "language/golang/ast/source_file.h"
#include "language/golang/ast/type_records.h"
#include "model/errors/error.h"

namespace kelvatrix::language::golang::ast {

/// A package to create from a list of files under an import path.
struct PackageSpec {
  std::string Path;
  std::vector<std::string> Files;
  static const reflect::Type* ReflectType();
};

/// A file handed over with its bytes instead of a path.
struct SourceSpec {
  std::string Name;
  std::vector<std::uint8_t> Data;
  static const reflect::Type* ReflectType();
};

/// Files parsed alone (with comments, without types).
struct ParseResult {
  std::vector<std::shared_ptr<File>> Files;
  Error Err;
};

/// What loading says of one package.
struct LoadedPackage {
  std::string Path;  // the type checker's import path
  std::string Name;
  bool Initial = false;  // created from a requested file list
  bool Complete = false;
  /// The errors the loader kept for the package (syntax and type errors).
  std::vector<SourceError> Errors;
  /// The parsed files with their type facts (absent with `NoSyntax`).
  std::vector<std::shared_ptr<File>> Files;
  /// The names of the package's files (a lint load gives them for every package).
  std::vector<std::string> FileNames;
};

/// A load's request: packages from file lists, GOPATH for every other import.
struct LoadRequest {
  std::string GOPATH;
  std::string GOROOT;  // empty: the helper asks the go command
  std::vector<PackageSpec> Packages;
  bool AllPackages = false;  // imported packages too, with their files
  bool NoSyntax = false;     // packages and errors only
};

/// One run of the package loader.
struct LoadResult {
  std::vector<LoadedPackage> Packages;  // the created ones first
  /// Every error the type checker reported, in the order reported.
  std::vector<SourceError> Reported;
  /// Requested packages the loader cannot create, and a failure of the loader.
  std::vector<SourceError> Refused;
  std::optional<SourceError> LoadError;
  /// The types and objects the packages' files refer to.
  std::shared_ptr<const TypeTables> Types;
  Error Err;
};

/// A lint load: package patterns expanded in `Dir` the way the go tool expands
/// them, every package loaded with its tests and all dependencies from source.
struct LintLoadRequest {
  std::string GOPATH;
  std::string GOROOT;  // empty: the helper asks the go command
  std::string Dir;     // empty: the helper's working directory
  std::vector<std::string> Patterns;
  std::vector<std::string> Tags;
};

/// A requested import path the loader could not import.
struct ImportFailure {
  std::string Path;
  SourceError Err;
  static const reflect::Type* ReflectType();
};

/// What a lint load found. Errors are kept: the caller decides what fails.
struct LintLoadResult {
  std::string GOROOT;  // the Go installation used
  std::vector<std::string> Paths;  // the expanded import paths
  std::string Expansion;  // what the expansion wrote on standard output and error
  std::optional<SourceError> LoadError;
  std::vector<SourceError> Reported;  // every error of the loader, as reported
  std::vector<ImportFailure> ImportErrors;
  /// The linted packages first (external test packages, then the requested ones,
  /// with their files), then every dependency by path (names of files only).
  std::vector<LoadedPackage> Packages;
  std::shared_ptr<const TypeTables> Types;
  Error Err;
};

/// What a streamed lint load gives before any package: the Go installation and
/// every package's file names (the packages in the answer's order, nothing else set).
struct LintLoadHead {
  std::string GOROOT;
  std::vector<LoadedPackage> Packages;
};

/// Receives a linted package with its trees as it arrives, with the type tables
/// read so far (they grow with later packages); an error ends the reading.
using LintedPackageFn = std::function<Error(const LintLoadHead& head, const LoadedPackage& pkg,
                                            const std::shared_ptr<const TypeTables>& types)>;

/// gofmt's output for a source, or the formatter's complaint.
struct FormatResult {
  std::string Output;
  std::string FormatError;  // non-empty when the source does not format
  Error Err;
};

/// The outcome of comparing a position listing with the helper's own.
struct CheckResult {
  bool Ok = false;
  std::int64_t Line = 0;  // first differing line (from 1)
  std::string Want, Got;
  Error Err;
};

/// What a scope lookup at an identifier's own position found in the type
/// checker's scopes.
struct IdentLookup {
  bool InScope = false;     // some scope holds the position
  std::string Kind;         // the object's kind ("var", "package", ...); empty when undeclared
  std::string PackageName;  // for a package name: the imported package's name
};

/// A file of a packages load with the lookups at its identifiers.
struct LookedUpFile {
  std::shared_ptr<File> Tree;
  std::map<std::int64_t, IdentLookup> Lookups;      // by the identifier's offset
  std::map<std::int64_t, std::string> ImportNames;  // by the import spec's offset: the name it binds
};

/// One package of a packages load (test variants included).
struct ListedPackage {
  std::string ID, Path, Name;
  std::vector<std::string> GoFiles;
  std::vector<std::string> Errors;  // what the loader kept inside the package
  std::vector<LookedUpFile> Files;
};

/// Every package below a directory with its tests, in GOPATH mode.
struct PackagesResult {
  std::vector<ListedPackage> Packages;
  std::optional<SourceError> LoadError;
  std::shared_ptr<const TypeTables> Types;
  Error Err;
};

/// One step of an edit script; nodes are named by their preorder index in the
/// file's tree as the helper writes it (the file node is 0).
struct EditStep {
  std::int64_t File = 0;
  std::int64_t Node = 0;
  std::string Do;  // selectorToIdent, delete, renamePackage, setToken, appendSpecs, insertImportsFirst
  std::string Name;
  std::string Token;
  std::vector<std::string> Paths;
  static const reflect::Type* ReflectType();
};

/// A file after an edit script: printed and formatted, or why not.
struct EditedFile {
  std::string Name;
  std::string Output;
  std::string PrintError;
  std::string FormatError;
  std::string Printed;  // with a format error: what the printer wrote
};

struct EditResult {
  std::vector<EditedFile> Outputs;
  std::string EditError;  // the script did not fit the files
  Error Err;
};

class GoHelper {
 public:
  /// The default deadline of one request.
  static constexpr std::chrono::seconds kDefaultTimeout{300};

  explicit GoHelper(std::string path, std::chrono::nanoseconds timeout = kDefaultTimeout);

  /// Finds the helper: at `given` when not empty, else next to this program's
  /// executable, else as "kelvatrix-gohelper" on PATH.
  static std::pair<std::shared_ptr<GoHelper>, Error> Find(const std::string& given);

  const std::string& Path() const { return path_; }
  void SetTimeout(std::chrono::nanoseconds timeout) { timeout_ = timeout; }
  /// The largest file a parse reads, in bytes; 0 is the helper's own default
  /// (64 MiB). A larger file gets an error of its own, not a tree; a load leaves
  /// such files out of the GOPATH packages it imports.
  void SetMaxFileSize(std::int64_t bytes) { maxFileSize_ = bytes; }
  std::int64_t MaxFileSize() const { return maxFileSize_; }
  /// Extra environment of the helper's runs.
  void SetEnv(std::map<std::string, std::string> env) { env_ = std::move(env); }

  /// Parses files (paths, and sources given with their bytes).
  ParseResult Parse(const std::vector<std::string>& files, const std::vector<SourceSpec>& sources = {}) const;
  /// Parses files as far as their import declarations.
  ParseResult ParseImports(const std::vector<std::string>& files) const;
  /// Runs the package loader once over the request.
  LoadResult Load(const LoadRequest& request) const;
  /// Expands patterns and loads the packages with their tests for the lint.
  LintLoadResult LintLoad(const LintLoadRequest& request) const;
  /// `LintLoad` that hands each linted package to `onLinted` as it arrives and
  /// keeps only the names of its files: the result's packages carry no trees.
  /// The caller decides from the result whether what it did with them counts.
  LintLoadResult LintLoad(const LintLoadRequest& request, const LintedPackageFn& onLinted) const;
  /// Formats a source like gofmt.
  FormatResult Format(std::string_view source) const;
  /// Loads every package below `dir` with its tests ("./..." in GOPATH mode).
  PackagesResult Packages(const std::string& dir) const;
  /// Parses `files` again, applies the script and prints them formatted.
  EditResult Edit(const std::vector<std::string>& files, const std::vector<EditStep>& edits) const;
  /// Compares `listing` (see position_listing.h) with the helper's listing of `files`.
  CheckResult Check(const std::vector<std::string>& files, const std::string& listing) const;
  /// One run of the helper with one request line: the answer line and the
  /// helper's standard error, or the failure as an internal error.
  struct Exchanged {
    std::string Answer;
    std::string Stderr;
    Error Err;
  };
  Exchanged Exchange(const std::string& requestLine, std::string_view op) const;
  /// Like `Exchange` for an answer that streams: every line before the last goes
  /// to `onLine` as it arrives; the first error it returns is the exchange's.
  Exchanged ExchangeLines(const std::string& requestLine, std::string_view op,
                          const std::function<Error(std::string_view)>& onLine) const;
  /// How many runs of the helper this process has started (for benchmarks and the
  /// debug summary).
  static std::uint64_t Runs();

 private:
  std::string path_;
  std::chrono::nanoseconds timeout_;
  std::map<std::string, std::string> env_;
  std::int64_t maxFileSize_ = 0;
};

}  // namespace kelvatrix::language::golang::ast
