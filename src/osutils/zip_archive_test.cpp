/*
 * Checks the ZIP writer from outside, with the system's unzip command, and by comparing bytes. The
 * tests that use unzip write an archive into a temporary directory and look at the command's
 * output, so unzip must be installed where they run.
 */
#include "osutils/zip_archive.h"

#include <gtest/gtest.h>

#include "osutils/temporary_directory_test.h"

namespace kelvatrix::osutils {
namespace {

using testing::RunShell;
using testing::ShellQuote;

TEST(ZipArchive, PassesUnzipTestAndHoldsOnlyDeflatedFiles) {
  testing::TemporaryDirectory dir;
  // The entries cover a long run that compresses well, a short text and an empty file; none names
  // a directory, so the listing below must show exactly these three names.
  std::vector<ZipEntry> entries{{"@metadata.kvxb", std::string(1000, 'm')},
                                {"java/lang.kvxb", "lang"},
                                {"java/lang/annotation.kvxb", ""}};
  std::string archive = dir / "a.zip";
  ASSERT_EQ(WriteZipArchive(archive, entries, 0666), nullptr);

  auto test = RunShell("unzip -t " + ShellQuote(archive) + " 2>&1");
  EXPECT_EQ(test.Status, 0) << test.Output;
  EXPECT_NE(test.Output.find("No errors detected"), std::string::npos) << test.Output;

  // unzip -Z1 lists names only; -v gives the method of each entry.
  EXPECT_EQ(RunShell("unzip -Z1 " + ShellQuote(archive)).Output,
            "@metadata.kvxb\njava/lang.kvxb\njava/lang/annotation.kvxb\n");
  auto verbose = RunShell("unzip -v " + ShellQuote(archive));
  int deflated = 0;
  // Each search starts one past the last hit, so every "Defl:" is counted once. The count of 3
  // includes the empty file, which must be marked as deflated too.
  for (std::size_t at = verbose.Output.find("Defl:"); at != std::string::npos; at = verbose.Output.find("Defl:", at + 1)) {
    ++deflated;
  }
  EXPECT_EQ(deflated, 3) << verbose.Output;
  EXPECT_EQ(verbose.Output.find("Stored"), std::string::npos) << verbose.Output;

  auto content = RunShell("unzip -p " + ShellQuote(archive) + " java/lang.kvxb");
  EXPECT_EQ(content.Output, "lang");
}

TEST(ZipArchive, SameEntriesGiveTheSameBytes) {
  std::vector<ZipEntry> entries{{"x", "hello hello hello"}, {"d/y", "world"}};
  ZipResult first = BuildZipArchive(entries);
  ASSERT_EQ(first.Err, nullptr);
  ZipResult second = BuildZipArchive(entries);
  ASSERT_EQ(second.Err, nullptr);
  EXPECT_EQ(first.Bytes, second.Bytes);
  // "PK" opens the record of the first entry.
  EXPECT_EQ(first.Bytes.substr(0, 2), "PK");
}

TEST(ZipArchive, EmptyArchiveIsValid) {
  testing::TemporaryDirectory dir;
  ASSERT_EQ(WriteZipArchive(dir / "e.zip", {}, 0666), nullptr);
  auto list = RunShell("unzip -Z1 " + ShellQuote(dir / "e.zip") + " 2>&1; echo status=$?");
  // The end record alone: 4 signature bytes and 18 zero bytes make 22.
  EXPECT_EQ(ReadFile(dir / "e.zip").Bytes.size(), 22u);
  EXPECT_NE(list.Output.find("Empty zipfile."), std::string::npos) << list.Output;
}

}  // namespace
}  // namespace kelvatrix::osutils
