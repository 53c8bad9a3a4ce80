/*
 * Turns a compilation unit with one type into a path below a root directory and writes the unit
 * there if nothing exists at that path. The entry point checks the unit first, then has the path
 * built from the package and type names, and only then looks at the file system, so a refused unit
 * touches no file. Printing and writing are left to WriteToFile.
 */
#include "language/java/ast/stub/write_stub.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "executil/os_error.h"
#include "language/java/ast/sort_imports.h"
#include "language/java/ast/write_to_file.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast::stub {

const Error ErrNotExactlyOneType = NewError("at most one type is supported");

namespace {

std::vector<std::string> KindNames(const List<Ref<TypeDeclaration>>& types) {
  std::vector<std::string> names;
  if (types) {
    for (const auto& t : *types) names.emplace_back(t ? NodeKindName(t->KindOf()) : "<nil>");
  }
  return names;
}

// Names of library code become path elements: none may climb out or split.
bool IsSafePathElement(const std::string& s) {
  return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos &&
         s.find('\0') == std::string::npos;
}

struct PathResult {
  std::string Path;
  Error Err;
};

PathResult StubPath(const std::string& rootPath, const CompilationUnit& d, const Node& type) {
  // Relies on the caller having checked the kind: whatever is neither an enum nor an annotation is
  // cast to ClassOrInterfaceDeclaration without a test.
  const Ref<SimpleName>& name = type.KindOf() == NodeKind::EnumDeclaration
                                    ? static_cast<const EnumDeclaration&>(type).Name
                                : type.KindOf() == NodeKind::AnnotationDeclaration
                                    ? static_cast<const AnnotationDeclaration&>(type).Name
                                    : static_cast<const ClassOrInterfaceDeclaration&>(type).Name;
  if (!name || !IsSafePathElement(name->Identifier)) {
    return {"", NewInternalError(NewError("unsafe type name for a stub path"), name ? name->Identifier : "")};
  }
  const std::string fileName = name->Identifier + ".java";
  if (!d.PackageDeclaration) return {rootPath + "/" + fileName, nullptr};
  std::vector<std::string> parts;
  if (!rootPath.empty()) parts.push_back(rootPath);
  if (const Ref<Name>& pkg = d.PackageDeclaration->Name) {
    for (std::string& p : partsOfNameNode(*pkg)) {
      if (!IsSafePathElement(p)) return {"", NewInternalError(NewError("unsafe package name for a stub path"), p)};
      parts.push_back(std::move(p));
    }
  }
  std::string path;
  for (const std::string& p : parts) {
    path += p;
    // Adds a slash only where the part does not already end in one: "/r/out/" with com and example
    // gives "/r/out/com/example/", and "/r/out" gives the same.
    if (p.empty() || p.back() != '/') path += '/';
  }
  return {path + fileName, nullptr};
}

}  // namespace

Error WriteStubToPathIfNotExists(const std::string& rootPath, const Ref<CompilationUnit>& d,
                                 std::string_view headerComment) {
  if (!d) return NewInternalError(ErrArgumentIsNil);
  // A unit with no types fails just like one with two or more; the error carries the kinds found.
  if (!d->Types || d->Types->size() != 1) return NewInternalError(ErrNotExactlyOneType, KindNames(d->Types));
  const Ref<TypeDeclaration>& type = (*d->Types)[0];
  if (!type || (type->KindOf() != NodeKind::ClassOrInterfaceDeclaration && type->KindOf() != NodeKind::EnumDeclaration &&
                type->KindOf() != NodeKind::AnnotationDeclaration)) {
    return NewInternalError(ErrUnsupportedType, std::string(type ? NodeKindName(type->KindOf()) : "<nil>"));
  }
  PathResult path = StubPath(rootPath, *d, *type);
  if (path.Err) return path.Err;
  struct stat st {};
  if (::stat(path.Path.c_str(), &st) == 0) {
    // Anything but a directory counts as an existing stub and gives success, without its content
    // being compared with the unit.
    if (S_ISDIR(st.st_mode)) return NewError("not a file");
    return nullptr;
  }
  // Only ENOENT means that the path is free. Other failures, such as EACCES, do not tell whether a
  // file is there, so they are returned and nothing is written.
  if (errno != ENOENT) return executil::NewOsError("stat", path.Path, errno);
  return WriteToFile(d, path.Path, headerComment);
}

}  // namespace kelvatrix::language::java::ast::stub
