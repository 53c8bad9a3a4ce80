// kelvatrix-stdlib-builder ROOT ARCHIVE: translates the standard-library stubs of one
// language below ROOT and packs the result as the shipped cache archive of
// "stdlib@@dev". The build runs it, so a stub that does not translate, or a package
// set that differs from the one the program expects, fails the build instead of a
// user's run. The same source gives the Go builder and, with KVX_STDLIB_JAVA set,
// the Java one (kelvatrix-stdlib-builder-java), each linking only its translator.

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "language/standard_library.h"
#include "log/log.h"
#include "model/ast/dependency.h"
#include "model/errors/error.h"
#include "model/analysis.h"
#include "model/project.h"
#include "model/language/language.h"
#include "osutils/files.h"
#include "osutils/zip_archive.h"

#if KVX_STDLIB_JAVA
#include "language/java/adapter.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#else
#include "language/golang/adapter.h"
#endif

namespace {

using namespace kelvatrix;

constexpr const char* kVersion = "@dev";

#if KVX_STDLIB_JAVA
constexpr const char* kProgram = "kelvatrix-stdlib-builder-java";
const model::language::Language& kLanguage = model::language::LanguageJava;

// The packages the program's Java analyses expect in the archive.
const std::set<std::string>& expectedPackages() {
  static const auto* packages = new std::set<std::string>{
      "java/io", "java/lang", "java/lang/annotation", "java/nio", "java/time", "java/util", "java/util/function",
      "javax/xml/bind/annotation", "org/springframework/web/bind", "kelvatrix"};
  return *packages;
}

// Packages whose sources wait in conf/language/java/dependencies/stdlib-pending until
// the translator takes their declarations and bodies; they may be missing for now.
const std::set<std::string>& pendingPackages() {
  static const auto* packages =
      new std::set<std::string>{"java/nio", "java/time", "org/springframework/web/bind", "kelvatrix"};
  return *packages;
}

std::shared_ptr<language::Adapter> translatingAdapter() { return language::java::DefaultAdapter(); }

// Natives without a model body (Object's equals and toString, for one) are
// unsupported by design: a path that calls one ends as unsupported.
bool isIntended(const Error& problem) { return ContainsError(problem, ErrUnsupportedNativeFunction); }
#else
constexpr const char* kProgram = "kelvatrix-stdlib-builder";
const model::language::Language& kLanguage = model::language::LanguageGolang;

// The packages the program's Go analyses expect in the archive.
const std::set<std::string>& expectedPackages() {
  static const auto* packages = new std::set<std::string>{"bytes", "kelvatrix/internal"};
  return *packages;
}

std::shared_ptr<language::Adapter> translatingAdapter() { return language::golang::DefaultAdapter(); }

bool isIntended(const Error&) { return false; }

const std::set<std::string>& pendingPackages() {
  static const auto* packages = new std::set<std::string>{};
  return *packages;
}
#endif

int fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return 1;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : ", ") + std::string("\"") + name + "\"";
  return out;
}

// Empty when the translated packages are exactly the expected ones, else what is
// missing and what is extra.
std::string packageSetDifference(const model::ast::SymbolTable& packages) {
  std::vector<std::string> missing, extra;
  for (const auto& name : expectedPackages()) {
    if (!packages.count(name) && !pendingPackages().count(name)) missing.push_back(name);
  }
  for (const auto& [name, package] : packages) {
    if (!expectedPackages().count(name)) extra.push_back(name);
  }
  std::string out;
  if (!missing.empty()) out += "missing packages " + joined(missing);
  if (!extra.empty()) out += std::string(out.empty() ? "" : "; ") + "unexpected packages " + joined(extra);
  return out;
}

// A problem as a build log shows it: the file first, no stack trace.
std::string problemText(const Error& problem) {
  problem->EraseStackTrace();
  std::string file;
  if (const auto* p = dynamic_cast<const model::AnalyzeProblem*>(problem.get())) {
    file = p->File.empty() && p->Origin.File ? p->Origin.File->Path : p->File;
  }
  return file.empty() ? problem->Text() : file + ": " + problem->Text();
}

// Every file of the saved version directory, named "@dev/" plus its path inside
// that directory, in lexical order.
Error collectEntries(const std::string& versionDirectory, std::vector<osutils::ZipEntry>& entries) {
  Error err = osutils::Walk(versionDirectory, [&](const std::string& path, bool isDirectory, const Error& e) -> Error {
    if (e) return e;
    if (isDirectory) return nullptr;
    auto file = osutils::ReadFile(path);
    if (file.Err) return file.Err;
    entries.push_back({std::string(kVersion) + "/" + path.substr(versionDirectory.size() + 1), std::move(file.Bytes)});
    return nullptr;
  });
  std::sort(entries.begin(), entries.end(),
            [](const osutils::ZipEntry& a, const osutils::ZipEntry& b) { return a.Name < b.Name; });
  return err;
}

int build(const std::string& root, const std::string& archive, const std::string& scratch) {
  auto adapter = translatingAdapter();
  auto library = language::StandardLibrary(*adapter, osutils::JoinPath(scratch, "workspace-cache"), root);
  if (library.Err) return fail("cannot translate the standard-library stubs: " + library.Err->Text());
  bool translated = true;
  for (const Error& problem : library.Problems) {
    if (isIntended(problem)) continue;
    std::fprintf(stderr, "%s\n", problemText(problem).c_str());
    translated = false;
  }
  if (!translated) return fail("the standard-library stubs do not translate");
  if (std::string difference = packageSetDifference(library.Packages); !difference.empty()) {
    return fail("the standard-library stubs give the wrong packages: " + difference);
  }

  auto dependency = model::ast::NewDependency("stdlib", kVersion, kLanguage);
  dependency->SetPackages(library.Packages);
  const std::string cache = osutils::JoinPath(scratch, "cache");
  if (Error err = dependency->Save(cache)) return fail("cannot save the standard library: " + err->Text());
  std::vector<osutils::ZipEntry> entries;
  if (Error err = collectEntries(osutils::JoinPath(cache, dependency->DependencyPathRelative()), entries)) {
    return fail("cannot read the saved standard library: " + err->Text());
  }
  if (Error err = osutils::WriteZipArchive(archive, entries, 0644)) {
    return fail("cannot write " + archive + ": " + err->Text());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail(std::string("usage: ") + kProgram + " ROOT ARCHIVE");
  log::EnsureInitialized();
  log::LevelWarn();
#if !KVX_STDLIB_JAVA
  language::golang::Register();
#endif
  const std::string root = argv[1];
  const std::string archive = argv[2];

  const std::string directory = osutils::ParentDirectory(archive);
  if (Error err = osutils::MakeDirectories(directory, 0750)) return fail("cannot create " + directory + ": " + err->Text());
  std::string scratch = osutils::JoinPath(directory, ".stdlib-builder-XXXXXX");
  if (::mkdtemp(scratch.data()) == nullptr) return fail("cannot create a scratch directory in " + directory);
  int status = build(root, archive, scratch);
  if (Error err = osutils::RemoveAll(scratch)) {
    std::fprintf(stderr, "%s: cannot remove %s: %s\n", kProgram, scratch.c_str(), err->Text().c_str());
    status = 1;
  }
  return status;
}
