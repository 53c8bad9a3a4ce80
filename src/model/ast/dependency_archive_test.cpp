/*
 * Packs dependency records into zip archives and expects deflated entries, identical bytes from a
 * second call and no leftovers on disk. Each test builds a record in memory, calls Compress on a
 * temporary directory and looks at the outcome with the unzip tool or through the cache loader.
 * The round trip unpacks an archive below a second cache root, which LoadFromCache consults
 * because the first root was never written. That second root is a process-wide setting, so the
 * test has to clear it again.
 */
#include <gtest/gtest.h>

#include "model/ast/dependency.h"
#include "model/ast/dependency_samples_test.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::model::ast {
namespace {

using model::language::Language;
using osutils::testing::RunShell;
using osutils::testing::ShellQuote;
using osutils::testing::TemporaryDirectory;
using testing::SmallPackage;
using testing::UniqueName;

TEST(DependencyArchive, PacksDeflatedReproducibleArchives) {
  TemporaryDirectory dir;
  std::string name = UniqueName("org/x/y");
  auto d = NewDependency(name, "1.0", Language("golang"));
  d->SetPackages({{"", SmallPackage("")},
                  {"fmt", SmallPackage("fmt", {"fmt/Println"})},
                  {"java/lang", SmallPackage("java/lang")},
                  {"java/lang/annotation", SmallPackage("java/lang/annotation")}});
  ASSERT_EQ(d->Save(dir / "cache"), nullptr);

  CompressResult first = d->Compress(dir.Path());
  ASSERT_EQ(first.Err, nullptr) << first.Err->Text();
  // "/" of the name does not make folders: the archive lies in the output directory.
  std::string base = name;
  // Ends because the replacement holds no slash; a name with org/x/y in it ends up with org@@x@@y.
  for (std::size_t at; (at = base.find('/')) != std::string::npos;) base.replace(at, 1, "@@");
  EXPECT_EQ(first.Path, dir / (base + "@1.0.zip"));
  // The record still points at its cache, and the temporary root is gone.
  EXPECT_EQ(d->CachePath(), dir / "cache");
  // CheckDirectory returns null for a directory that exists, so a non-null error is what shows
  // that the hidden working directory is gone.
  EXPECT_NE(osutils::CheckDirectory(dir / ("." + base + "@1.0")), nullptr);

  auto test = RunShell("unzip -t " + ShellQuote(first.Path) + " 2>&1");
  EXPECT_EQ(test.Status, 0) << test.Output;
  // unzip -Z1 prints the entries in archive order, so the comparison fixes the order as well as
  // the names. A metadata entry is expected although none was set, because a new record starts
  // with an empty map rather than none.
  EXPECT_EQ(RunShell("unzip -Z1 " + ShellQuote(first.Path)).Output,
            "@metadata.kvxb\n@nopackage.kvxb\nfmt.kvxb\njava/lang/annotation.kvxb\njava/lang.kvxb\n");  // "lang" sorts before "lang.kvxb"
  auto verbose = RunShell("unzip -v " + ShellQuote(first.Path));
  int deflated = 0;
  for (std::size_t at = verbose.Output.find(" Defl:"); at != std::string::npos; at = verbose.Output.find(" Defl:", at + 1)) {
    ++deflated;
  }
  EXPECT_EQ(deflated, 5) << verbose.Output;

  // Read before the second call, which packs the same record into the same directory.
  std::string bytes = osutils::ReadFile(first.Path).Bytes;
  CompressResult second = d->Compress(dir.Path());
  ASSERT_EQ(second.Err, nullptr);
  EXPECT_EQ(osutils::ReadFile(second.Path).Bytes, bytes);
}

// An archive of "stdlib" unpacked below its version into a second root is found
// there, as the shipped archives are.
TEST(DependencyArchive, UnpackedBelowTheVersionItLoads) {
  TemporaryDirectory dir;
  // The registry outlives each test and stdlib is a fixed name, so a language of its own keeps
  // this record from meeting another one.
  Language language(UniqueName("ziplang"));
  auto d = NewDependency("stdlib", "@dev", language);
  d->SetPackages({{"bytes", SmallPackage("bytes", {"bytes/Buffer"})}, {"kelvatrix/internal", SmallPackage("kelvatrix/internal")}});
  CompressResult archive = d->Compress(dir.Path());
  ASSERT_EQ(archive.Err, nullptr) << archive.Err->Text();
  EXPECT_EQ(archive.Path, dir / "stdlib@@dev.zip");
  EXPECT_TRUE(d->CachePath().empty());
  EXPECT_EQ(RegisteredDependency(language, "stdlib@@dev"), nullptr);  // packing registers nothing

  std::string target = dir / ("install/build/cache/dependencies/" + language.String() + "/stdlib/@dev");
  ASSERT_EQ(osutils::MakeDirectories(target, 0750), nullptr);
  auto unzip = RunShell("unzip -q " + ShellQuote(archive.Path) + " -d " + ShellQuote(target) + " 2>&1");
  ASSERT_EQ(unzip.Status, 0) << unzip.Output;
  SetDependencyCacheDirectoryAlternativePath(dir / "install/build/cache");
  DependencyResult r = LoadFromCache(NewDependencyReference("stdlib", "@dev", language), dir / "cache");
  // Cleared before the first assertion, since a failing ASSERT leaves the test at once and the
  // setting would stay for later ones.
  SetDependencyCacheDirectoryAlternativePath("");
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(r.Dependency->importPaths(), (std::vector<std::string>{"bytes", "kelvatrix/internal"}));
  PackageResult p = r.Dependency->Package("bytes");
  ASSERT_EQ(p.Err, nullptr);
  ASSERT_TRUE(p.Package);
  EXPECT_EQ(p.Package->Compare(d->Package("bytes").Package.get()), 0);
}

TEST(DependencyArchive, FailuresReturnNoPath) {
  TemporaryDirectory dir;
  auto d = NewDependency(UniqueName("lib"), "1", Language("golang"));
  // An import path that climbs upwards has to be refused, as its file would land outside the root.
  d->SetPackages({{"../up", SmallPackage("../up")}});
  CompressResult r = d->Compress(dir.Path());
  EXPECT_NE(r.Err, nullptr);
  EXPECT_TRUE(r.Path.empty());
  EXPECT_NE(osutils::CheckDirectory(dir / ("." + d->Name + "@1")), nullptr);  // removed on the error path too
}

}  // namespace
}  // namespace kelvatrix::model::ast
