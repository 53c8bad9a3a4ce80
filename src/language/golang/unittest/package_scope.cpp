/*
 * Collects the top-level names that the other files of a Go package declare and picks names that
 * do not clash with them. `ReadPackageScope` lists a directory, takes the names of unchanged files
 * from a process-wide cache, has the helper parse the rest and merges the files of the wanted
 * package into one scope. The two functions that choose names only read that scope. The cache
 * holds names per file, before any filtering, so an entry serves requests for different packages
 * and excluded files.
 */
#include "language/golang/unittest/package_scope.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "language/golang/unittest/test_styler.h"
#include "language/golang/unittest/variable_namer.h"
#include "model/ast/naming.h"

namespace kelvatrix::language::golang::unittest {

using ast::Field;
using ast::NodeKind;

namespace {

std::string identifierName(const ast::Node* n) {
  return n != nullptr && n->Is(NodeKind::Ident) ? std::string(n->Text(Field::Ident_Name)) : std::string();
}

// The receiver's type name of a method: T, *T, T[P] and *T[P] all name T.
std::string receiverTypeName(const ast::Node* receivers) {
  // A plain function has no receiver list; the empty result tells `addDeclarations` to treat it as
  // one.
  if (receivers == nullptr) return "";
  const auto& fields = receivers->Children(Field::FieldList_List);
  if (fields.size() != 1) return "";
  const ast::Node* type = fields[0]->Child(Field::Field_Type);
  // The order matters: the star is the outer node, so *T[P] becomes T[P] and then T. One type
  // argument gives an IndexExpr, several give an IndexListExpr.
  if (type != nullptr && type->Is(NodeKind::StarExpr)) type = type->Child(Field::StarExpr_X);
  if (type != nullptr && type->Is(NodeKind::IndexExpr)) type = type->Child(Field::IndexExpr_X);
  if (type != nullptr && type->Is(NodeKind::IndexListExpr)) type = type->Child(Field::IndexListExpr_X);
  return identifierName(type);
}

void addDeclarations(const ast::Node& root, PackageScope& scope) {
  for (const ast::Node* decl : root.Children(Field::File_Decls)) {
    if (decl->Is(NodeKind::FuncDecl)) {
      std::string name = identifierName(decl->Child(Field::FuncDecl_Name));
      std::string receiver = receiverTypeName(decl->Child(Field::FuncDecl_Recv));
      // A method takes no package-level name: `func (T) sum()` adds "T//sum" to Functions and
      // nothing to Declared.
      if (receiver.empty()) scope.Declared.insert(name);
      scope.Functions.insert(receiver.empty() ? name : receiver + "//" + name);
      continue;
    }
    if (!decl->Is(NodeKind::GenDecl) || decl->Text(Field::GenDecl_Tok) == "import") continue;
    for (const ast::Node* spec : decl->Children(Field::GenDecl_Specs)) {
      if (spec->Is(NodeKind::TypeSpec)) scope.Declared.insert(identifierName(spec->Child(Field::TypeSpec_Name)));
      if (!spec->Is(NodeKind::ValueSpec)) continue;
      for (const ast::Node* name : spec->Children(Field::ValueSpec_Names)) scope.Declared.insert(identifierName(name));
    }
  }
}

// "sum" and "T//sum" as "_sum" and "_T_sum": no title case, so that they differ from
// the names of "Sum" and "T//Sum".
std::string rawPieces(const std::string& symbolName) {
  std::string out = "_";
  for (std::size_t i = 0; i < symbolName.size(); ++i) {
    if (symbolName.compare(i, 2, "//") == 0) {
      out += '_';
      ++i;
    } else {
      out += symbolName[i];
    }
  }
  return out;
}

}  // namespace

namespace {

// What identifies one state of a file: a file written again (in place or by a
// rename) changes at least one of these.
struct FileStamp {
  // Device and inode tell a file renamed over the path from the old one; the change time also
  // catches a rewrite that keeps the size and restores the modification time.
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{}, Changed{};
  bool operator==(const FileStamp& o) const {
    return Device == o.Device && Inode == o.Inode && Size == o.Size && Modified.tv_sec == o.Modified.tv_sec &&
           Modified.tv_nsec == o.Modified.tv_nsec && Changed.tv_sec == o.Changed.tv_sec &&
           Changed.tv_nsec == o.Changed.tv_nsec;
  }
};

std::optional<FileStamp> Stamp(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// The names one file declares, as read in the state of its stamp.
struct FileNames {
  FileStamp Stamp;
  bool Readable = false;  // the parser gave a tree
  std::string Package;
  PackageScope Names;
};

// Every test file written in a package reads the names of the package's other files:
// each file is parsed once while it stays as it is, not once per test file written.
class FileNamesCache {
 public:
  // The mutex guards the map alone, not the parsing: two threads may both miss and parse the same
  // file, and the later `Keep` wins.
  static FileNamesCache& Shared() {
    static FileNamesCache cache;
    return cache;
  }

  std::optional<FileNames> Find(const std::string& path, const FileStamp& stamp) {
    std::lock_guard lock(mutex_);
    auto found = files_.find(path);
    if (found == files_.end() || !(found->second.Stamp == stamp)) return std::nullopt;
    return found->second;
  }

  void Keep(const std::string& path, FileNames names) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(names);
  }

 private:
  std::mutex mutex_;
  std::map<std::string, FileNames> files_;
};

FileNames NamesOf(const ast::File& file, const FileStamp& stamp) {
  FileNames out;
  out.Stamp = stamp;
  const ast::Node* root = file.Root();
  // A file without a tree is still cached, marked unreadable, so it is not parsed again until it
  // changes.
  if (root == nullptr) return out;
  out.Readable = true;
  out.Package = identifierName(root->Child(Field::File_Name));
  addDeclarations(*root, out.Names);
  return out;
}

// Parses the files in one run of the helper; when that run fails as a whole, one run
// per file, so that a file the helper cannot read only leaves out its own names.
void ReadNames(const ast::GoHelper& helper, const std::vector<std::pair<std::string, FileStamp>>& files,
               std::map<std::string, FileNames>& out) {
  if (files.empty()) return;
  std::vector<std::string> paths;
  for (const auto& [path, stamp] : files) paths.push_back(path);
  auto parsed = helper.Parse(paths);
  // Results belong to files by position, so a different count makes the whole run unusable as
  // well.
  if (!parsed.Err && parsed.Files.size() == files.size()) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      FileNames names = NamesOf(*parsed.Files[i], files[i].second);
      FileNamesCache::Shared().Keep(files[i].first, names);
      out.emplace(files[i].first, std::move(names));
    }
    return;
  }
  for (const auto& [path, stamp] : files) {
    auto one = helper.Parse({path});
    // A file that fails here is not cached, so the next call tries it again.
    if (one.Err || one.Files.size() != 1) continue;
    FileNames names = NamesOf(*one.Files[0], stamp);
    FileNamesCache::Shared().Keep(path, names);
    out.emplace(path, std::move(names));
  }
}

}  // namespace

PackageScope ReadPackageScope(const ast::GoHelper& helper, const std::string& directory,
                              const std::string& packageName, const std::string& excludedFile) {
  std::vector<std::string> files;
  std::error_code ec;
  // Paths are compared as normalized text, so "p/./a.go" equals "p/a.go", but a relative spelling
  // does not equal an absolute one.
  const std::filesystem::path excluded = std::filesystem::path(excludedFile).lexically_normal();
  // With the error code, a directory that cannot be opened gives no entries and so an empty scope
  // instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(directory.empty() ? "." : directory, ec)) {
    if (!entry.is_regular_file(ec) || entry.path().extension() != ".go") continue;
    if (entry.path().lexically_normal() == excluded) continue;
    files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  std::map<std::string, FileNames> names;
  std::vector<std::pair<std::string, FileStamp>> unread;
  for (const auto& file : files) {
    // The stamp is taken before parsing. If the file changes in between, its newer names are
    // stored under the older stamp, and the next lookup misses and reads it again.
    auto stamp = Stamp(file);
    if (!stamp) continue;
    if (auto kept = FileNamesCache::Shared().Find(file, *stamp)) {
      names.emplace(file, std::move(*kept));
    } else {
      unread.emplace_back(file, *stamp);
    }
  }
  ReadNames(helper, unread, names);
  PackageScope scope;
  for (const auto& file : files) {
    auto found = names.find(file);
    if (found == names.end() || !found->second.Readable || found->second.Package != packageName) continue;
    scope.Declared.insert(found->second.Names.Declared.begin(), found->second.Names.Declared.end());
    scope.Functions.insert(found->second.Names.Functions.begin(), found->second.Names.Functions.end());
  }
  return scope;
}

std::string freeTestFunctionName(const PackageScope& scope, const model::Symbol& symbol, const std::string& prefix,
                                 const std::string& suffix) {
  const std::string own = model::ast::SymbolName(symbol.Function ? symbol.Function->Name : "");
  const std::string base = testFunctionNameForSymbol(symbol, prefix, "");
  bool first = !scope.Declared.contains(base + suffix);
  // The set is sorted, so the walk can stop at the symbol itself. "Sum" and "sum" both give
  // TestKelvatrixSum: "Sum" meets no earlier rival and keeps it, while "sum" finds "Sum" before it
  // and must take the alternative.
  for (const auto& other : scope.Functions) {
    if (!first || other >= own) break;
    if (testFunctionNameForSymbolName(other, prefix, "") == base) first = false;
  }
  if (first) return base + suffix;
  const std::string alternative = "Test" + prefix + rawPieces(own);
  std::string name = alternative + suffix;
  // The number goes between the pieces and the suffix: when TestKelvatrix_Max is declared and the
  // suffix is empty, the next try is TestKelvatrix_Max_2.
  for (int n = 2; scope.Declared.contains(name); ++n) name = alternative + "_" + std::to_string(n) + suffix;
  return name;
}

std::string freeImportName(const PackageScope& scope, const std::string& name,
                           const std::function<bool(std::string_view)>& declaredHere) {
  // An empty `declaredHere` counts as declaring nothing.
  auto taken = [&](const std::string& n) { return scope.Declared.contains(n) || (declaredHere && declaredHere(n)); };
  if (!taken(name)) return name;
  std::string alternative = "kelvatrix" + TitleFirst(name);
  std::string candidate = alternative;
  for (int n = 2; taken(candidate); ++n) candidate = alternative + std::to_string(n);
  return candidate;
}

}  // namespace kelvatrix::language::golang::unittest
