#include "language/java/ast/naming.h"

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

std::string ConvertPackagePathToJavaPackagePath(std::string_view pkg) {
  return ReplaceAll(ReplaceAll(pkg, "//", "."), "/", ".");
}

std::string ReadableSymbolName(std::string_view name) {
  if (!name.empty() && name.back() == '!') {
    name.remove_suffix(1);
  } else if (name.size() >= kOverloadSuffixSize && name[name.size() - kOverloadSuffixSize] == '!') {
    name.remove_suffix(kOverloadSuffixSize);
  }
  return ConvertPackagePathToJavaPackagePath(name);
}

}  // namespace kelvatrix::language::java::ast
