/*
 * Takes symbol paths apart and joins them by plain text search, and builds and splits the digest
 * suffix of overloaded names. The first "//" ends the root type, the last one ends the declaring
 * type, and the last "/" before the first "//" ends the package. An overload name is made by
 * passing the result of ManglingHash to MangledName, and SplitMangledName relies on the fixed
 * digest length to undo it.
 */
#include "model/ast/naming.h"

#include <openssl/evp.h>

#include <memory>

#include "model/ast/nodes.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

namespace {
constexpr std::string_view kMember = "//";

// The result is a view into the argument and lives no longer than that text.
std::string_view BeforeFirstMember(std::string_view fqn) {
  auto i = fqn.find(kMember);
  return i == std::string_view::npos ? fqn : fqn.substr(0, i);
}
}  // namespace

std::string FunctionName(std::string_view fqn) {
  // The last "/" may be the second half of a "//", so "a/b/T//m" gives "m" without a separate
  // member case.
  auto i = fqn.rfind('/');
  return std::string(i == std::string_view::npos ? fqn : fqn.substr(i + 1));
}

std::string SymbolDeclaringType(std::string_view fqn) {
  auto i = fqn.rfind(kMember);
  return i == std::string_view::npos ? "" : std::string(fqn.substr(0, i));
}

std::string SymbolRootType(std::string_view fqn) { return std::string(BeforeFirstMember(fqn)); }

std::pair<std::string, std::string> SymbolPackageAndRootTypeName(std::string_view fqn) {
  // Cutting at the first "//" before looking for "/" keeps slashes in the member part from moving
  // the package boundary: "a/b/T//m" is cut to "a/b/T", then split into "a/b" and "T".
  std::string_view root = BeforeFirstMember(fqn);
  auto i = root.rfind('/');
  if (i == std::string_view::npos) return {"", std::string(root)};
  return {std::string(root.substr(0, i)), std::string(root.substr(i + 1))};
}

std::string PathToSymbol(std::string_view fqn) {
  auto i = fqn.rfind('/');
  // For "a/T//m" this leaves "a/T/", as only the second slash is cut off; the loop below removes
  // the other.
  std::string_view rest = i == std::string_view::npos ? std::string_view() : fqn.substr(0, i);
  while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  return std::string(rest);
}

bool DeclaredInPackageScope(std::string_view fqn) { return fqn.find(kMember) == std::string_view::npos; }

std::string PackageName(std::string_view packagePath) { return FunctionName(packagePath); }

std::vector<std::string> PackagePathDirectories(std::string_view packagePath) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Empty parts are kept: an empty path gives one empty entry, and "a/" gives "a" and an empty
  // one.
  while (true) {
    auto i = packagePath.find('/', start);
    if (i == std::string_view::npos) {
      out.emplace_back(packagePath.substr(start));
      return out;
    }
    out.emplace_back(packagePath.substr(start, i - start));
    start = i + 1;
  }
}

std::string SymbolName(std::string_view fqn) {
  if (DeclaredInPackageScope(fqn)) return FunctionName(fqn);
  auto first = fqn.find(kMember);
  // The tail starts at the "//" itself, so "a/b/T//m" becomes "T" plus "//m".
  return FunctionName(fqn.substr(0, first)) + std::string(fqn.substr(first));
}

std::string SymbolPackage(std::string_view fqn) {
  std::string_view root = BeforeFirstMember(fqn);
  auto i = root.rfind('/');
  return i == std::string_view::npos ? "" : std::string(root.substr(0, i));
}

std::pair<std::string, std::string> SymbolPackageAndName(std::string_view fqn) {
  std::string pkg = SymbolPackage(fqn);
  if (pkg.empty()) return {"", std::string(fqn)};
  // The package is a prefix of the path, so its length is a valid cut. Only outer slashes are
  // trimmed afterwards: "/T//m" becomes "T//m".
  std::string_view rest = fqn.substr(pkg.size());
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  return {pkg, std::string(rest)};
}

std::string JoinPackageAndIdentifier(std::string_view packagePath, std::string_view identifier) {
  if (packagePath.empty()) return std::string(identifier);
  return std::string(packagePath) + "/" + std::string(identifier);
}

std::string JoinSymbolAndIdentifier(std::string_view symbolPath, std::string_view identifier) {
  if (symbolPath.empty()) return std::string(identifier);
  return std::string(symbolPath) + "//" + std::string(identifier);
}

std::string JoinDeclarationAndIdentifier(const Ref<Declaration>& parent, std::string_view identifier) {
  std::string name = parent ? parent->DeclarationName() : "";
  if (name.empty()) return std::string(identifier);
  // A name that is not empty implies a parent, so the dereference cannot meet null.
  if (IsA<Package>(*parent)) return JoinPackageAndIdentifier(name, identifier);
  return JoinSymbolAndIdentifier(name, identifier);
}

std::string ManglingHash(std::string_view in) {
  // A translation hashes every signature, some many times: the algorithm is fetched
  // once and each thread keeps its context, as EVP_Digest would make both anew.
  static EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
  // Hashing writes to the context, so threads cannot share it as they share the algorithm.
  thread_local std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  // The null checks must come first, as the later calls use both pointers. Each init resets the
  // reused context, so nothing of an earlier digest remains.
  if (!md5 || !ctx || EVP_DigestInit_ex2(ctx.get(), md5, nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), in.data(), in.size()) != 1 || EVP_DigestFinal_ex(ctx.get(), digest, &n) != 1) {
    PanicWith("cannot compute the MD5 digest of a mangled name");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * n);
  for (unsigned int i = 0; i < n; ++i) {
    // The high half goes first and zeros are kept, so byte 10 gives "0a" and 16 bytes give exactly
    // ManglingHashLength digits.
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 15]);
  }
  return out;
}

std::string MangledName(std::string_view fqn, std::string_view hash) {
  return std::string(fqn) + "!" + std::string(hash);
}

std::pair<std::string, std::string> SplitMangledName(std::string_view name) {
  if (!name.empty() && name.back() == '!') return {std::string(name.substr(0, name.size() - 1)), ""};
  // The size test keeps the unsigned subtraction from wrapping. "a/B//m!" with 32 digits has 39
  // characters, so the "!" is looked for at index 6. The digits themselves are not checked.
  if (name.size() >= ManglingHashLength + 1 && name[name.size() - ManglingHashLength - 1] == '!') {
    return {std::string(name.substr(0, name.size() - ManglingHashLength - 1)),
            std::string(name.substr(name.size() - ManglingHashLength))};
  }
  return {std::string(name), ""};
}

bool IsOverloadOf(std::string_view mangledName, std::string_view name) {
  if (mangledName == name) return true;
  // The longer size makes the index below valid, and the "!" there tells an overload of "m" from
  // another name such as "mm".
  return mangledName.size() > name.size() && mangledName.substr(0, name.size()) == name &&
         mangledName[name.size()] == '!';
}

}  // namespace kelvatrix::model::ast
