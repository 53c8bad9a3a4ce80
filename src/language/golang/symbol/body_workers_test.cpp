#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/golang/symbol/translation_test_support.h"
#include "model/ast/json.h"

namespace kelvatrix::language::golang::symbol {
namespace {

using namespace testing;  // NOLINT

// A package of many files whose bodies need temporaries, fail, or name files of
// their own through line directives.
void WriteManyFiles(const TemporaryDirectory& gopath) {
  for (int i = 0; i < 12; ++i) {
    std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    std::string src = "package p\n";
    // The file's second switch takes the second temporary name: both share its level.
    for (std::string name : {"Switch", "SwitchAgain"}) {
      src += "\nfunc " + name + n + "(x int) int {\n\tswitch x + " + std::to_string(i) + " {\n\tcase 1:\n\t\treturn 1\n\t}\n\treturn 0\n}\n";
    }
    if (i % 3 == 1) src += "\nfunc Deferred" + n + "(x int) int {\n\tdefer func() {}()\n\treturn x\n}\n";
    // The directives send the body's statement to a file the signatures never name.
    if (i == 5 || i == 9) {
      src += "\nfunc Moved" + n + "(x int) int {\n//line gen" + n + ".go:100\n\treturn x + 1\n//line f" + n +
             ".go:40\n}\n";
    }
    gopath.Write("src/p/f" + n + ".go", src);
  }
}

struct Translation {
  std::string package;
  std::vector<std::string> files;
  std::vector<std::string> problems;
};

Translation TranslateManyFiles(const TemporaryDirectory& gopath) {
  TemporaryDirectory cache;
  auto r = Translate(ContextFor(gopath.Path(), cache.Path()));
  EXPECT_EQ(r.Err, nullptr) << r.Err->Text();
  Translation out;
  if (!r.Result || !r.Result->Packages.count("p")) {
    ADD_FAILURE() << "no package p";
    return out;
  }
  auto package = r.Result->Packages.at("p");
  auto encoded = mast::MarshalNodeJSON(package.raw());
  EXPECT_EQ(encoded.err, nullptr);
  out.package = encoded.bytes;
  out.files = package->FileSet.Files;
  for (const auto& p : r.Result->Problems) out.problems.push_back(p->Text());
  return out;
}

// Files translated side by side give what one thread gives: temporaries numbered
// per file, the problems in file order, and the files that line directives name
// numbered in the order the bodies meet them.
TEST(GoBodyWorkers, ManyFilesGiveWhatOneThreadGives) {
  TemporaryDirectory gopath;
  WriteManyFiles(gopath);
  Translation first = TranslateManyFiles(gopath);

  std::vector<std::string> files;
  for (int i = 0; i < 12; ++i) files.push_back("src/p/f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".go");
  files.push_back("src/p/gen05.go");
  files.push_back("src/p/gen09.go");
  EXPECT_EQ(first.files, files);

  ASSERT_EQ(first.problems.size(), 4u);
  for (std::size_t i = 0; i < first.problems.size(); ++i) {
    std::string n = "0" + std::to_string(3 * i + 1);
    n = n.substr(n.size() - 2);
    EXPECT_NE(first.problems[i].find("src/p/f" + n + ".go"), std::string::npos) << first.problems[i];
    EXPECT_NE(first.problems[i].find("Deferred" + n), std::string::npos) << first.problems[i];
  }
  // Every file numbers its temporaries from 0.
  auto count = [&](const std::string& name) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = first.package.find("\"" + name + "\"", at)) != std::string::npos; at += name.size()) ++n;
    return n;
  };
  EXPECT_GE(count("_kelvatrixT0"), 12u);
  EXPECT_EQ(count("_kelvatrixT0"), count("_kelvatrixT1"));
  EXPECT_EQ(count("_kelvatrixT2"), 0u);

  for (int run = 0; run < 3; ++run) {
    Translation again = TranslateManyFiles(gopath);
    EXPECT_EQ(again.files, first.files);
    EXPECT_EQ(again.problems, first.problems);
    EXPECT_EQ(again.package, first.package);
  }
}

}  // namespace
}  // namespace kelvatrix::language::golang::symbol
