#include "language/java/ast/naming.h"

#include "cache/cache_path.h"

namespace kelvatrix::language::java::ast {

namespace {

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t found; (found = text.find(from, at)) != std::string_view::npos; at = found + from.size()) {
    out.append(text.substr(at, found - at)).append(to);
  }
  return out.append(text.substr(at));
}

// "!" and the 32 hexadecimal digits of the parameter types' digest.
constexpr std::size_t kOverloadSuffixSize = 33;

}  // namespace

std::string ConvertJavaPackagePathToPackagePath(std::string_view name) { return ReplaceAll(name, ".", "/"); }

std::string ConvertPackagePathToJavaPackagePath(std::string_view pkg) {
  return ReplaceAll(ReplaceAll(pkg, "//", "."), "/", ".");
}

std::string ConvertTypeNameToJVMTypeName(std::string_view typ) {
  return ReplaceAll(ReplaceAll(typ, "//", "$"), "/", ".");
}

std::string ReadableSymbolName(std::string_view name) {
  if (!name.empty() && name.back() == '!') {
    name.remove_suffix(1);
  } else if (name.size() >= kOverloadSuffixSize && name[name.size() - kOverloadSuffixSize] == '!') {
    name.remove_suffix(kOverloadSuffixSize);
  }
  // The model's own classes and members ("@@Planet", the companion of enum Planet, and
  // its shims "@@bits") read as the names the user wrote.
  std::string out;
  for (std::size_t at = 0; at <= name.size();) {
    std::size_t slash = name.find('/', at);
    if (slash == std::string_view::npos) slash = name.size();
    std::string_view part = name.substr(at, slash - at);
    if (part.starts_with("@@")) part.remove_prefix(2);
    out.append(part);
    if (slash < name.size()) out.push_back('/');
    at = slash + 1;
  }
  return ConvertPackagePathToJavaPackagePath(out);
}

std::string ResolvePackageSourceWithOffset(std::string_view offsetPath, std::string_view packagePath,
                                           std::string_view filePath) {
  if (packagePath.empty()) return ".";
  std::string base = offsetPath.empty() ? std::string(".") : std::string(offsetPath);
  std::string dir = cache::CleanPath(filePath);
  std::size_t slash = dir.rfind('/');
  if (slash == std::string::npos) return base;  // the file has no directory part
  dir.resize(slash == 0 ? 1 : slash);
  if (dir == ".") return base;
  if (dir.ends_with(packagePath)) dir.resize(dir.size() - packagePath.size());
  // The offset is put directly in front (it ends with "/"); without one the directory
  // stands alone, as gluing "." to it would name another directory.
  return offsetPath.empty() ? dir : base + dir;
}

}  // namespace kelvatrix::language::java::ast
