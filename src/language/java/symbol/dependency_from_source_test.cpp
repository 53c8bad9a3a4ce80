/*
 * Runs stub generation, path copying and loading from sources on real temporary directories and
 * checks the files and packages that result. The stubbing and loading tests each build their own
 * library fixture, so settings or files that one test adds to the source do not reach another.
 * Expected stub texts are spelled out, including tabs and blank lines, which makes these tests
 * sensitive to the formatter as well. The last test also redirects the log and the temporary
 * directory, both shared by the whole process, and has to put them back.
 */
#include "language/java/symbol/dependency_from_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "language/java/stub/stub_generator.h"
#include "language/java/symbol/load_dependencies.h"
#include "language/java/symbol/stdlib_test_support.h"
#include "log/log.h"
#include "model/config/registry.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;

// The library fixture in a cache of its own, which holds the small standard library.
class Library {
 public:
  // A failed copy is an EXPECT because the ASSERT macros return from the function, which a
  // constructor does not allow.
  Library() {
    SaveStandardLibrary(Cache());
    EXPECT_EQ(osutils::testing::CopyTree(StubFixtures() + "/library", Source()), nullptr);
  }
  std::string Cache() const { return dir_ / "cache"; }
  // A directory in spite of its ending. Below the cache it matches SourcesArtifact::SourcePath(),
  // which is how the loading test finds it.
  std::string Source() const { return dir_ / "cache/src/lib-1.0-sources.jar"; }
  // Ends in "/", so that relative names can be appended directly.
  std::string Stubs() const { return dir_.Path() + "/stubbed/"; }
  std::string Stub(const std::string& relative) const { return osutils::ReadFile(Stubs() + relative).Bytes; }
  bool Exists(const std::string& path) const { return osutils::KindOfFile(path).Kind != osutils::FileKind::None; }

 private:
  osutils::testing::TemporaryDirectory dir_;
};

std::string WithHeader(const std::string& text) { return std::string(stub::StubHeader) + text; }

// A layer whose configured library is not in the cache: the stubbing translation fails.
model::config::LayerRef MissingLibrary() {
  auto layer = std::make_shared<model::config::MapStore>();
  layer->Set("Code.Dependencies", reflect::Any(model::config::DependencyReferences{
                                      std::make_shared<mast::DependencyReference>(mast::NewDependencyReference(
                                          "org/missing", "1.0", model::language::LanguageJava))}));
  return layer;
}

TEST(GenerateStubs, TypesAreStubbedAndFilesDirectlyInTheSourceCopiedAsSkeletons) {
  Library library;
  // A stub already in the destination stays as it is.
  ASSERT_EQ(osutils::MakeDirectories(library.Stubs() + "org/ex", 0700), nullptr);
  // This text is unlike any generated stub, so a rewrite of the file would show.
  ASSERT_EQ(osutils::WriteFileAtomically(library.Stubs() + "org/ex/Named.java", "// mine\n", 0600), nullptr);

  StubsResult r = generateStubsWithDependencies(library.Cache(), {}, library.Source(), library.Stubs(), nullptr);
  // The streamed text is evaluated only when the assertion fails, so a null Err is not
  // dereferenced.
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  std::string greeter = library.Stub("org/ex/Greeter.java");
  EXPECT_TRUE(greeter.starts_with(WithHeader("package org.ex;\n\npublic class Greeter {\n"))) << greeter;
  // Looked up one by one, so the order of the members is left open. LIMIT keeps its literal 10,
  // while the value of TWICE is replaced by a call.
  for (const char* line : {"\tpublic static final int LIMIT = 10;\n",
                           "\tpublic static final int TWICE = (java.lang.Integer) Kelvatrix.unsupportedObject();\n",
                           "\tprotected java.lang.String name;\n", "\tint count() {\n"}) {
    EXPECT_NE(greeter.find(line), std::string::npos) << line << greeter;
  }
  // Neither name may occur anywhere in the text, not even in a body.
  EXPECT_EQ(greeter.find("reset"), std::string::npos) << greeter;
  EXPECT_EQ(greeter.find("calls"), std::string::npos) << greeter;
  EXPECT_EQ(library.Stub("org/ex/Named.java"), "// mine\n");
  // The members show that this is the stub: its file stood there before the skeletons were
  // written, so no `public class Single {}` took its place.
  EXPECT_EQ(library.Stub("Single.java"),
            WithHeader("public class Single {\n\tpublic int one() {\n\t\tKelvatrix.unsupported();\n\t\treturn 0;\n\t}\n}\n"));

  // Helpers.java declares Util and an enum: a skeleton beside their own stubs, the enum's
  // constants in byte order. The file of the annotation type and the record give no
  // skeleton, and nothing below the top does.
  EXPECT_EQ(library.Stub("Helpers.java"), WithHeader("class Util {}\n\nenum Mode {\n\tSLOW,\n\tFAST;\n}\n"));
  // The stub lists FAST before SLOW, whereas the skeleton above keeps SLOW, FAST as declared. The
  // method comes back with a stub body.
  EXPECT_EQ(library.Stub("Mode.java"),
            WithHeader("enum Mode {\n\tFAST,\n\tSLOW;\n\n\tpublic void run() {\n\t\tKelvatrix.unsupported();\n\t}\n}\n"));
  EXPECT_TRUE(library.Exists(library.Stubs() + "Util.java"));
  EXPECT_TRUE(library.Exists(library.Stubs() + "Marker.java"));
  EXPECT_FALSE(library.Exists(library.Stubs() + "Annotations.java"));
  EXPECT_FALSE(library.Exists(library.Stubs() + "Point.java"));
  // Types in subdirectories are stubbed under their own names, but skeletons are made for the top
  // directory only, so Pair.java has no counterpart.
  EXPECT_TRUE(library.Exists(library.Stubs() + "org/ex/Left.java"));
  EXPECT_FALSE(library.Exists(library.Stubs() + "org/ex/Pair.java"));
  // Comes from skeleton(), which reports a type it cannot reduce and writes no file for it.
  EXPECT_TRUE(HasProblem(r.Problems, "unsupported AST node:\n\"RecordDeclaration at 1:1\""));

  // The library's source gets a settings file; the stubs get none, as the source had none.
  EXPECT_TRUE(library.Exists(library.Source() + "/.kelvatrix/settings.json"));
  EXPECT_FALSE(library.Exists(library.Stubs() + ".kelvatrix"));
}

TEST(GenerateStubs, SettingsAndPomComeAlongAndAFailedTranslationIsTheFirstProblem) {
  Library library;
  ASSERT_EQ(osutils::MakeDirectories(library.Source() + "/.kelvatrix", 0700), nullptr);
  // With settings already present none are generated, and the copy must carry exactly this text.
  ASSERT_EQ(osutils::WriteFileAtomically(library.Source() + "/.kelvatrix/settings.json", "{}\n", 0600), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(library.Source() + "/pom.xml", "<project/>\n", 0600), nullptr);
  // A configured library that is not in the cache fails the stubbing translation; the
  // skeletons come still.
  StubsResult r =
      generateStubsWithDependencies(library.Cache(), {}, library.Source(), library.Stubs(), MissingLibrary());
  // The failed translation is a problem and not the error, so the later steps have run.
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_FALSE(r.Problems.empty());
  EXPECT_TRUE(ContainsError(r.Problems[0], ErrCannotLoadDependency)) << r.Problems[0]->Text();
  EXPECT_EQ(library.Stub(".kelvatrix/settings.json"), "{}\n");
  EXPECT_EQ(library.Stub("pom.xml"), "<project/>\n");
  // The same file has a full stub in the test above; here its name was free, so the bare class is
  // written.
  EXPECT_EQ(library.Stub("Single.java"), WithHeader("public class Single {}\n"));
  // Only stubs would have created this directory, and there are none.
  EXPECT_FALSE(library.Exists(library.Stubs() + "org"));
}

// A destination that cannot be asked about ends the stubbing with that error (before,
// the skeletons' check crashed the whole loading).
TEST(GenerateStubs, ADestinationThatCannotBeAskedAboutIsTheError) {
  Library library;
  // Dropping the trailing "/" puts a regular file where the directory should be, so lstat of
  // anything below it fails with ENOTDIR instead of ENOENT.
  ASSERT_EQ(osutils::WriteFileAtomically(library.Stubs().substr(0, library.Stubs().size() - 1), "", 0600), nullptr);
  // The translation succeeds here, so the check made before the first stub is the one that fails.
  StubsResult r = generateStubsWithDependencies(library.Cache(), {}, library.Source(), library.Stubs(), nullptr);
  ASSERT_NE(r.Err, nullptr);
  EXPECT_NE(r.Err->Text().find("not a directory"), std::string::npos) << r.Err->Text();
  EXPECT_FALSE(ContainsError(r.Err, ErrRecoverPanic));

  // Without stubs, the skeletons meet it.
  r = generateStubsWithDependencies(library.Cache(), {}, library.Source(), library.Stubs(), MissingLibrary());
  ASSERT_NE(r.Err, nullptr);
  // Annotations.java is named although it would give no skeleton, because the target is examined
  // before the unit is reduced.
  EXPECT_NE(r.Err->Text().find(library.Stubs() + "Annotations.java: not a directory"), std::string::npos) << r.Err->Text();
}

TEST(CopyPath, FilesTreesWithTheirLinksAndNothingElse) {
  osutils::testing::TemporaryDirectory dir;
  const std::string from = dir / "from";
  const std::string to = dir / "to";
  ASSERT_EQ(osutils::MakeDirectories(from + "/tree/sub", 0700), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(from + "/tree/sub/a.txt", "a", 0600), nullptr);
  // A copy that followed this link or the next would run through the whole file system or circle
  // in the tree.
  ASSERT_EQ(::symlink("/", (from + "/tree/root").c_str()), 0);
  ASSERT_EQ(::symlink("..", (from + "/tree/sub/up").c_str()), 0);
  ASSERT_EQ(osutils::WriteFileAtomically(from + "/file", "content", 0640), nullptr);
  // Opening a fifo for reading can block until a writer comes, so it has to be refused by its kind
  // before its content is read.
  ASSERT_EQ(::mkfifo((from + "/fifo").c_str(), 0600), 0);

  EXPECT_EQ(copyPath(from, to, "missing"), nullptr);
  // Not even the destination directory may appear for a source that is absent.
  EXPECT_FALSE(osutils::KindOfFile(to).Kind != osutils::FileKind::None);
  ASSERT_EQ(copyPath(from, to, "file"), nullptr);
  EXPECT_EQ(osutils::ReadFile(to + "/file").Bytes, "content");
  ASSERT_EQ(copyPath(from, to, "tree"), nullptr);
  EXPECT_EQ(osutils::ReadFile(to + "/tree/sub/a.txt").Bytes, "a");
  char target[16] = {};
  // readlink adds no terminating zero; the zeroed buffer with one byte held back supplies it. The
  // result 1 is the length of "/".
  ASSERT_EQ(::readlink((to + "/tree/root").c_str(), target, sizeof target - 1), 1);
  EXPECT_STREQ(target, "/");
  struct stat st {};
  // lstat looks at the link itself; stat would report the directory it points to.
  ASSERT_EQ(::lstat((to + "/tree/sub/up").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  Error err = copyPath(from, to, "fifo");
  ASSERT_NE(err, nullptr);
  EXPECT_TRUE(ContainsError(err, ErrUnsupportedFileKind)) << err->Text();
  EXPECT_NE(err->Text().find(from + "/fifo"), std::string::npos) << err->Text();
}

// A library source whose path ends in "-sources.jar", as one fetched from a custom
// dependency; the cache holds the small standard library.
class SourcesArtifact final : public build::Artifact {
 public:
  std::string BinaryPath() const override { return "bin/lib-1.0.jar"; }
  std::string Name() const override { return "org/ex/lib"; }
  std::string SourcePath() const override { return "src/lib-1.0-sources.jar"; }
  std::string Version() const override { return "1.0"; }
};

TEST(LoadDependencyFromSource, TheStubsAreTranslatedInADirectoryOfTheirOwn) {
  Library library;
  osutils::testing::TemporaryDirectory tmp;
  // Copied into a string, since the pointer from getenv may no longer be valid after setenv.
  std::string previous = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  ::setenv("TMPDIR", tmp.Path().c_str(), 1);
  // Gathers everything logged in one string, so that messages can be searched once the load is
  // over.
  class Capture final : public log::Writer {
   public:
    ::kelvatrix::Error Write(std::string_view t) override {
      out.append(t);
      return nullptr;
    }
    std::string out;
  };
  auto logged = std::make_shared<Capture>();
  log::SetOutput(logged);
  log::SetFormatter(std::make_shared<log::PlainTextFormatter>());
  // The messages looked for below may be debug output, so the level is lowered before the load.
  log::LevelDebug();
  LoadDependencyResult r = loadDependencyFromSource(library.Cache(), {}, SourcesArtifact());
  // Log and TMPDIR are restored before the first ASSERT, which would leave the test early and pass
  // the changed state on to later tests.
  log::Init([](std::string_view) { return std::nullopt; });
  // An unset and an empty TMPDIR look the same here; both end up unset.
  if (previous.empty()) {
    ::unsetenv("TMPDIR");
  } else {
    ::setenv("TMPDIR", previous.c_str(), 1);
  }
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ExpectNoScopeLeak(r.Problems);

  // Whatever follows this prefix in the directory's name is left open, so the start and the end of
  // the logged path are matched separately.
  std::string prefix = tmp.Path() + "/loadDependencyFromSource-lib-1.0-";
  EXPECT_NE(logged->out.find("Transpile dependency org/ex/lib:1.0"), std::string::npos) << logged->out;
  EXPECT_NE(logged->out.find("Stubbing source code of " + library.Source() + " to " + prefix), std::string::npos)
      << logged->out;
  EXPECT_NE(logged->out.find("/lib-1.0-stubbed/\n"), std::string::npos) << logged->out;
  // The working directory of the load must be gone once it returns.
  EXPECT_TRUE(osutils::ReadDirectory(tmp.Path()).Entries.empty());

  // Bodies of the stubs, private members gone; the stubs' own problems are the
  // library's.
  auto packages = r.Dependency->Packages().Packages;
  auto greeter = FindClass(packages, "org/ex/Greeter");
  ASSERT_NE(greeter, nullptr) << TextForm(packages);
  auto greet = FindFunction(greeter, "org/ex/Greeter//greet");
  ASSERT_NE(greet, nullptr) << TextForm(packages);
  // A body shows that the stubs were translated in full and not for their signatures alone.
  ASSERT_NE(greet->Body, nullptr);
  // The method was left out of the stub, so the translation of the stubs cannot know it; count,
  // which is not private, is still there.
  EXPECT_EQ(FindFunction(greeter, "org/ex/Greeter//reset"), nullptr);
  EXPECT_NE(FindFunction(greeter, "org/ex/Greeter//count"), nullptr);
  EXPECT_NE(FindClass(packages, "org/ex/Named"), nullptr);
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
