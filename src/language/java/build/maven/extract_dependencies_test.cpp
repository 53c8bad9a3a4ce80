/*
 * Exercises extractDependencies against a temporary cache with JARs made by the JDK's tool, and
 * the snapshot lookup against a loopback HTTP server. A test places a source JAR, or leaves it
 * out, runs the extraction, and then compares the returned artifacts and problems with what lies
 * on disk. An artifact's SourcePath serves as the sign of success: it is empty while no sources
 * were unpacked. The snapshot repository is a process-wide setting, so the tests that set it also
 * reset it.
 */
#include "language/java/build/maven/extract_dependencies.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "language/java/build/maven/snapshot.h"
#include "language/java/build/maven/snapshot_repository.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "osutils/files.h"
#include "osutils/http_server_test.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::build::maven {
namespace {

namespace fs = std::filesystem;
using osutils::testing::RunShell;
using osutils::testing::ShellQuote;

// A source JAR of one class, made with the JDK's jar.
std::string SourceJAR(const osutils::testing::TemporaryDirectory& dir) {
  // The class tree stays in `dir` after the call, so a test can add a class to it and build a
  // different JAR. The bytes are returned because each caller stores them under its own cache
  // path.
  fs::create_directories(dir / "src/org/example");
  std::ofstream(dir / "src/org/example/Lib.java") << "package org.example;\npublic class Lib {}\n";
  std::string jar = dir / "lib-sources.jar";
  EXPECT_EQ(RunShell("cd " + ShellQuote(dir / "src") + " && jar cf " + ShellQuote(jar) + " org").Status, 0);
  return osutils::ReadFile(jar).Bytes;
}

// Makes the artifact and the cache directory of its binary, where its source JAR belongs too, so
// tests can write that JAR without creating directories. It returns a new object each time:
// extractDependencies sets hasSource on the artifact and does not clear it, so a reused one could
// carry over an earlier success.
ArtifactPtr Place(const std::string& cache, const std::string& version) {
  auto a = std::make_shared<Artifact>("lib", "org/example", version);
  fs::create_directories(fs::path(osutils::JoinPath(cache, a->BinaryPath())).parent_path());
  return a;
}

TEST(ExtractDependencies, UnpacksSourceJARsAndReportsMissingOnes) {
  osutils::testing::TemporaryDirectory dir;
  std::string cache = dir / "cache";
  ArtifactPtr with = Place(cache, "1.0");
  ArtifactPtr without = std::make_shared<Artifact>("other", "org/example", "2.0");
  ArtifactPtr broken = std::make_shared<Artifact>("broken", "org/example", "3.0");
  ASSERT_EQ(osutils::WriteFileAtomically(osutils::JoinPath(cache, with->sourceJARPath()), SourceJAR(dir), 0644),
            nullptr);
  fs::create_directories(fs::path(osutils::JoinPath(cache, broken->sourceJARPath())).parent_path());
  // The file exists, so it passes the check for a missing JAR, and only "jar xf" fails on it. That
  // must be a problem of this library alone and not end the whole call.
  ASSERT_EQ(osutils::WriteFileAtomically(osutils::JoinPath(cache, broken->sourceJARPath()), "no zip", 0644), nullptr);
  // What an earlier unpack left is gone afterwards.
  std::string unpacked = osutils::JoinPath(cache, with->sourceDirectoryPath());
  // This directory has no mark of a finished unpack, so it counts as incomplete and is exchanged
  // for the new one as a whole; files are not merged into it.
  fs::create_directories(unpacked + "/stale");

  ArtifactsResult r = extractDependencies(cache, {with, without, broken});
  ASSERT_EQ(r.Err, nullptr);
  ASSERT_EQ(r.Artifacts.size(), 3u);
  EXPECT_EQ(r.Artifacts[0]->SourcePath(), "maven/org/example/lib/1.0/lib-1.0-sources");
  EXPECT_TRUE(fs::exists(unpacked + "/org/example/Lib.java"));
  EXPECT_TRUE(fs::exists(unpacked + "/.kelvatrix/settings.json"));
  EXPECT_FALSE(fs::exists(unpacked + "/stale"));
  EXPECT_EQ(r.Artifacts[1]->SourcePath(), "");
  EXPECT_EQ(r.Artifacts[2]->SourcePath(), "");
  // Problems follow the order of the artifacts: the missing JAR first, then the broken one. A
  // count of two also shows that writing the settings file for the good library raised none.
  ASSERT_EQ(r.Problems.size(), 2u);
  EXPECT_TRUE(ContainsError(r.Problems[0], ErrNoSuchFileOrDirectory));
  EXPECT_NE(r.Problems[0]->Text().find(without->sourceJARPath()), std::string::npos);
  EXPECT_NE(r.Problems[1]->Text().find(broken->sourceJARPath()), std::string::npos) << r.Problems[1]->Text();

  // Unpacked again, the settings file already there becomes a problem; the sources count.
  r = extractDependencies(cache, {with});
  EXPECT_EQ(r.Artifacts[0]->SourcePath(), "maven/org/example/lib/1.0/lib-1.0-sources");
  // The mark left by the first call matches the JAR's size and modification time, so nothing is
  // unpacked and no settings file is written a second time.
  EXPECT_TRUE(r.Problems.empty());
}

// Tells whether a directory was replaced: a newly unpacked one is renamed into place and brings
// its own inode, while one that was kept has the same number as before.
ino_t InodeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

// A fetch again (the POM changed) keeps the sources unpacked from the same JAR, which
// other runs may be reading; a JAR that changed is unpacked again.
TEST(ExtractDependencies, KeepsSourcesUnpackedFromTheSameJAR) {
  osutils::testing::TemporaryDirectory dir;
  std::string cache = dir / "cache";
  ArtifactPtr lib = Place(cache, "1.0");
  std::string jar = osutils::JoinPath(cache, lib->sourceJARPath());
  ASSERT_EQ(osutils::WriteFileAtomically(jar, SourceJAR(dir), 0644), nullptr);
  ArtifactsResult first = extractDependencies(cache, {lib});
  ASSERT_EQ(first.Err, nullptr);
  ASSERT_TRUE(first.Problems.empty());
  std::string unpacked = osutils::JoinPath(cache, lib->sourceDirectoryPath());
  ino_t inode = InodeOf(unpacked);

  // A new artifact without hasSource, so the SourcePath checked below must come from the second
  // call recognising the mark.
  ArtifactPtr again = Place(cache, "1.0");
  ArtifactsResult second = extractDependencies(cache, {again});
  ASSERT_EQ(second.Err, nullptr);
  EXPECT_TRUE(second.Problems.empty());
  EXPECT_EQ(second.Artifacts[0]->SourcePath(), "maven/org/example/lib/1.0/lib-1.0-sources");
  EXPECT_EQ(InodeOf(unpacked), inode);

  // Another JAR at the same place (a snapshot, a repaired download).
  fs::create_directories(dir / "src/org/example/more");
  std::ofstream(dir / "src/org/example/more/More.java") << "package org.example.more;\npublic class More {}\n";
  // Writes over the JAR in the cache itself. Its size and modification time change, so the
  // identity in the mark no longer matches and the third call must unpack.
  ASSERT_EQ(RunShell("cd " + ShellQuote(dir / "src") + " && jar cf " + ShellQuote(jar) + " org").Status, 0);
  ArtifactsResult third = extractDependencies(cache, {Place(cache, "1.0")});
  ASSERT_EQ(third.Err, nullptr);
  EXPECT_TRUE(third.Problems.empty());
  EXPECT_TRUE(fs::exists(unpacked + "/org/example/more/More.java"));
  EXPECT_TRUE(fs::exists(unpacked + "/.kelvatrix/settings.json"));
  // Nothing of the unpacking is left beside the directory.
  std::vector<std::string> names;
  // The listing includes hidden entries, so a staging directory, named with a leading dot and
  // ".unpack-", would show up. Sorting is needed because the iteration order is unspecified.
  for (const auto& e : fs::directory_iterator(fs::path(unpacked).parent_path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"lib-1.0-sources", "lib-1.0-sources.jar"}));
}

// Runs that share the cache unpack the same library at once; each finds its sources
// complete.
TEST(ExtractDependencies, RunsThatShareTheCacheUnpackAtOnce) {
  osutils::testing::TemporaryDirectory dir;
  std::string cache = dir / "cache";
  ArtifactPtr lib = Place(cache, "1.0");
  ASSERT_EQ(osutils::WriteFileAtomically(osutils::JoinPath(cache, lib->sourceJARPath()), SourceJAR(dir), 0644),
            nullptr);
  std::atomic<int> failures{0};
  {
    // The threads join when this vector is destroyed at the end of the block, so `failures` is
    // final when it is read below.
    std::vector<std::jthread> runs;
    for (int i = 0; i < 4; ++i) {
      runs.emplace_back([&] {
        // Each run gets its own artifact because extractDependencies writes to it; only the cache
        // directory is shared. A run that loses the race to rename finds a directory with the same
        // mark and keeps it.
        ArtifactsResult r = extractDependencies(cache, {Place(cache, "1.0")});
        // The order matters: when Err is set the artifact list comes back empty, and the short
        // circuit keeps Artifacts[0] from being read.
        if (r.Err || !r.Problems.empty() || r.Artifacts[0]->SourcePath().empty() ||
            !fs::exists(osutils::JoinPath(cache, r.Artifacts[0]->SourcePath()) + "/org/example/Lib.java")) {
          ++failures;
        }
      });
    }
  }
  EXPECT_EQ(failures.load(), 0);
}

// A snapshot repository on the loopback address that counts its metadata requests.
class SnapshotServer {
 public:
  // The handlers are registered before the server starts, and the repository is set afterwards,
  // from the URL of the running server. They capture `this`, so the object must stay where it was
  // built.
  SnapshotServer(std::string metadata, int archiveStatus, std::string archive)
      : metadata_(std::move(metadata)), archiveStatus_(archiveStatus), archive_(std::move(archive)) {
    server_.Server().Get(R"(.*/maven-metadata\.xml)", [this](const httplib::Request&, httplib::Response& res) {
      ++metadataRequests;
      res.set_content(metadata_, "application/xml");
    });
    server_.Server().Get(R"(.*\.jar)", [this](const httplib::Request& req, httplib::Response& res) {
      lastArchivePath = req.path;
      res.status = archiveStatus_;
      res.set_content(archive_, "application/java-archive");
    });
    server_.Start();
    SetSnapshotRepository(server_.URL() + "/content/repositories/snapshots/");
  }
  // Runs before server_ is destroyed, so the setting does not outlive the server it points to.
  ~SnapshotServer() { SetSnapshotRepository(""); }

  // Atomic because the handlers run on the server's threads while the test reads the count.
  std::atomic<int> metadataRequests{0};
  std::string lastArchivePath;

 private:
  osutils::testing::LoopbackServer server_;
  std::string metadata_;
  int archiveStatus_;
  std::string archive_;
};

// Metadata of one snapshot build with two files: the plain JAR and one with the given classifier.
// With "sources" there is an archive to fetch; with "javadoc" there is none, although the document
// is otherwise the same.
std::string Metadata(const std::string& classifier) {
  return "<metadata><groupId>org.example</groupId><artifactId>lib</artifactId><version>1.0-SNAPSHOT</version>"
         "<versioning><snapshot><timestamp>20240101.101010</timestamp><buildNumber>3</buildNumber></snapshot>"
         "<lastUpdated>20240101101010</lastUpdated><snapshotVersions>"
         "<snapshotVersion><extension>jar</extension><value>1.0-20240101.101010-3</value></snapshotVersion>"
         "<snapshotVersion><classifier>" +
         classifier +
         "</classifier><extension>jar</extension><value>1.0-20240101.101010-3</value></snapshotVersion>"
         "</snapshotVersions></versioning></metadata>";
}

TEST(ExtractDependencies, MissingSnapshotSourcesAreAskedForOnce) {
  osutils::testing::TemporaryDirectory dir;
  std::string cache = dir / "cache";
  ArtifactPtr snapshot = Place(cache, "1.0-SNAPSHOT");
  {
    SnapshotServer server(Metadata("javadoc"), 200, "");
    ArtifactsResult r = extractDependencies(cache, {snapshot});
    // Every block starts a new server, so the count begins at zero and covers that block's calls
    // alone.
    EXPECT_EQ(server.metadataRequests, 1);
    ASSERT_EQ(r.Problems.size(), 1u);
    EXPECT_TRUE(ContainsError(r.Problems[0], ErrNoSuchFileOrDirectory));
    EXPECT_EQ(r.Artifacts[0]->SourcePath(), "");
  }
  {
    // An error page is never kept, so a later fetch asks again.
    SnapshotServer server(Metadata("sources"), 404, "<html>not found</html>");
    ArtifactsResult r = extractDependencies(cache, {snapshot});
    EXPECT_EQ(server.metadataRequests, 1);
    EXPECT_EQ(r.Problems.size(), 1u);
    // The directory keeps "1.0-SNAPSHOT" while the file name takes the value from the metadata:
    // "lib-", then "1.0-20240101.101010-3", then "-sources.jar". The double slash comes from the
    // repository URL ending in one.
    EXPECT_EQ(server.lastArchivePath,
              "/content/repositories/snapshots//org/example/lib/1.0-SNAPSHOT/lib-1.0-20240101.101010-3-sources.jar");
    std::string jarDirectory = fs::path(osutils::JoinPath(cache, snapshot->sourceJARPath())).parent_path();
    // The directory must be empty. An error page stored under the JAR's name would pass the
    // existence check, and later calls would try to unpack it instead of asking again.
    for (const auto& entry : fs::directory_iterator(jarDirectory)) ADD_FAILURE() << "left behind: " << entry.path();
  }
  {
    SnapshotServer server(Metadata("sources"), 200, SourceJAR(dir));
    ArtifactsResult r = extractDependencies(cache, {snapshot});
    EXPECT_EQ(server.metadataRequests, 1);
    EXPECT_TRUE(r.Problems.empty());
    EXPECT_EQ(r.Artifacts[0]->SourcePath(), "maven/org/example/lib/1.0-SNAPSHOT/lib-1.0-SNAPSHOT-sources");
    EXPECT_TRUE(fs::exists(osutils::JoinPath(cache, r.Artifacts[0]->SourcePath()) + "/org/example/Lib.java"));
    // Now in the cache, the repository is not asked again.
    extractDependencies(cache, {snapshot});
    // Still one after two calls, since the JAR stored by the first is found before the snapshot
    // lookup is reached.
    EXPECT_EQ(server.metadataRequests, 1);
  }
}

TEST(ResolveSnapshotVersion, RefusesWhatIsNotAnAnswerOfASafeRepository) {
  osutils::testing::TemporaryDirectory dir;
  ArtifactPtr snapshot = Place(dir.Path(), "1.0-SNAPSHOT");
  EXPECT_NE(resolveSnapshotVersion(dir.Path(), *snapshot), nullptr);  // no repository configured
  SetSnapshotRepository("http://example.com/content/repositories/snapshots/");
  Error err = resolveSnapshotVersion(dir.Path(), *snapshot);
  ASSERT_NE(err, nullptr);
  // Checking the text separates a refusal of the URL's scheme from an ordinary failed request,
  // which would also return an error.
  EXPECT_NE(err->Text().find("must use https"), std::string::npos) << err->Text();
  SetSnapshotRepository("");

  osutils::testing::LoopbackServer server;
  server.Server().Get(R"(.*)", [](const httplib::Request&, httplib::Response& res) {
    // The body is well-formed metadata, so the status alone has to cause the error, and the
    // message must name it.
    res.status = 500;
    res.set_content("<metadata><snapshotVersions/></metadata>", "application/xml");
  });
  server.Start();
  MetadataResult r = parseRemoteMetadata(server.URL() + "/maven-metadata.xml");
  ASSERT_NE(r.Err, nullptr);
  EXPECT_NE(r.Err->Text().find("500"), std::string::npos) << r.Err->Text();
}

}  // namespace
}  // namespace kelvatrix::language::java::build::maven
