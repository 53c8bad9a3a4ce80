/*
 * Checks the checksum, ordering and text form of ProjectTestData. The checksum tests build data,
 * mostly from Sample(), digest it and compare the digests as hex text, so that a failure prints
 * something readable. One test starts this same binary again as a child process and searches the
 * child's output for the digest the parent computed.
 */
#include "model/test_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>

#include "encoding/encoding.h"
#include "model/test_data_test_support.h"

namespace kelvatrix::model {
namespace {

using testing::Id;

std::string Hex(const Digest& d) {
  std::string s;
  // Two hex digits and the terminating null; a byte of 10 becomes "0a", so the text keeps a fixed
  // width per byte.
  char buf[3];
  for (uint8_t b : d) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    s += buf;
  }
  return s;
}

// Data whose pieces all encode without interface registration: concrete receiver
// and global values, empty lists.
ProjectTestData Sample() {
  ProjectTestData d;
  d.Receiver = Id("r");
  // Globals is optional and must be made present before it is indexed. The entry "c" below is a
  // name without a value, which is not the same as a missing name.
  d.Globals.emplace();
  (*d.Globals)["b"] = Id("x");
  (*d.Globals)["a"] = Id("y");
  (*d.Globals)["c"] = nullptr;
  return d;
}

TEST(ProjectTestDataChecksum, EqualDataEqualDigests) {
  ProjectTestData a = Sample();
  ChecksumResult ra = Checksum(a);
  ASSERT_EQ(ra.err, nullptr) << ra.err->Text();

  // Globals inserted in another order, and comments, do not count.
  ProjectTestData b;
  b.Receiver = Id("r");
  b.Globals.emplace();
  (*b.Globals)["c"] = nullptr;
  (*b.Globals)["a"] = Id("y");
  (*b.Globals)["b"] = Id("x");
  // Comments are keyed by node address, so the key has to come from b's own receiver.
  b.Comments[b.Receiver.raw()] = "the receiver";
  ChecksumResult rb = Checksum(b);
  ASSERT_EQ(rb.err, nullptr);
  EXPECT_EQ(Hex(ra.digest), Hex(rb.digest));
  EXPECT_EQ(ProjectTestData::Compare(&a, &b), 0);

  // Data with nothing set must still encode without error, and must not collide with the sample.
  ChecksumResult empty = Checksum(ProjectTestData{});
  ASSERT_EQ(empty.err, nullptr);
  EXPECT_NE(Hex(empty.digest), Hex(ra.digest));
}

TEST(ProjectTestDataChecksum, AnyChangedPartChangesIt) {
  const std::string base = Hex(Checksum(Sample()).digest);
  // The last two entries pin down that a present but empty list digests differently from an absent
  // one.
  std::vector<std::pair<std::string, std::function<void(ProjectTestData&)>>> changes = {
      {"receiver value", [](ProjectTestData& d) { d.Receiver = Id("s"); }},
      {"no receiver", [](ProjectTestData& d) { d.Receiver = nullptr; }},
      {"global value", [](ProjectTestData& d) { (*d.Globals)["a"] = Id("z"); }},
      {"global name", [](ProjectTestData& d) {
         // The value stays equal under the new name, so the name alone has to change the digest.
         d.Globals->erase("a");
         (*d.Globals)["aa"] = Id("y");
       }},
      {"absent global value", [](ProjectTestData& d) { (*d.Globals)["a"] = nullptr; }},
      {"extra global", [](ProjectTestData& d) { (*d.Globals)["d"] = nullptr; }},
      {"present empty arguments", [](ProjectTestData& d) { d.Arguments.emplace(); }},
      {"present empty return values", [](ProjectTestData& d) { d.ReturnArguments.emplace(); }},
  };
  for (auto& [what, change] : changes) {
    // A fresh sample per case keeps one change from hiding or adding to another.
    ProjectTestData d = Sample();
    change(d);
    ChecksumResult r = Checksum(d);
    ASSERT_EQ(r.err, nullptr) << what;
    EXPECT_NE(Hex(r.digest), base) << what;
  }
}

TEST(ProjectTestDataChecksum, ListElementsCount) {
  ProjectTestData one;
  one.Arguments.emplace();
  one.Arguments->push_back(Id("a"));
  // Encoding the list first tells whether this binary can encode expressions behind an interface;
  // if not, the test is skipped rather than failed.
  if (Error err = encoding::Binary().EncodeBytes(one.Arguments).err) {
    GTEST_SKIP() << "node types are not registered for values behind interfaces: " << err->Text();
  }
  ProjectTestData other = one;
  other.Arguments = ast::List<ast::Ref<ast::Expression>>{{Id("b")}};
  EXPECT_NE(Hex(Checksum(one).digest), Hex(Checksum(other).digest));
}

// The digest is the same in another process: it depends on the data alone.
TEST(ProjectTestDataChecksum, StableAcrossProcesses) {
  std::string mine = Hex(Checksum(Sample()).digest);
  // The child stops here after printing. Without this return it would start a child of its own,
  // and so on without end.
  if (std::getenv("KVX_PRINT_TEST_DATA_DIGEST") != nullptr) {
    std::printf("digest=%s\n", mine.c_str());
    return;
  }
  std::string self = "/proc/" + std::to_string(::getpid()) + "/exe";
  char exe[4096];
  // readlink writes no terminator, so one byte of the buffer is held back for the null set below.
  // A result of -1 must not reach that index, hence the assertion in between.
  ssize_t n = ::readlink(self.c_str(), exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = 0;
  // The filter limits the child to this test, and the quotes keep a path with spaces in one piece.
  std::string cmd = std::string("KVX_PRINT_TEST_DATA_DIGEST=1 '") + exe +
                    "' --gtest_filter=ProjectTestDataChecksum.StableAcrossProcesses 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  ::pclose(p);
  // The child also prints the test framework's own lines, so the digest is searched for instead of
  // compared with the whole output.
  EXPECT_NE(out.find("digest=" + mine), std::string::npos) << out;
}

TEST(ProjectTestDataCompare, GlobalsAndAbsence) {
  ProjectTestData one, two;
  one.Globals.emplace();
  (*one.Globals)["z"] = Id("a");
  two.Globals.emplace();
  (*two.Globals)["a"] = Id("a");
  (*two.Globals)["b"] = Id("a");
  // One global sorts before two although "z" is greater than "a": the number of globals decides
  // before their names do.
  EXPECT_EQ(ProjectTestData::Compare(&one, &two), -1);
  EXPECT_EQ(ProjectTestData::Compare(&two, &one), 1);
  EXPECT_EQ(ProjectTestData::Compare(nullptr, &one), -1);
  EXPECT_EQ(ProjectTestData::Compare(nullptr, nullptr), 0);
  EXPECT_EQ(one.String().find("TypeArguments"), std::string::npos);
}

}  // namespace
}  // namespace kelvatrix::model
