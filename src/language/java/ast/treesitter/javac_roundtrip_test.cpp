// Parse, transpile and print judged together by javac: java/util of the OpenJDK 17
// sources printed with their positions kept compiles, as a patch of java.base, to the
// same bytecode as the original; printing is idempotent and keeps every comment.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "language/java/ast/format.h"
#include "language/java/ast/treesitter/compilation_unit.h"
#include "language/java/ast/treesitter/parse.h"
#include "language/java/ast/treesitter/transpile.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "task/large_stack_thread.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

constexpr const char* kSourceZip = "/usr/lib/jvm/openjdk-17/lib/src.zip";

/// The source printed back as the test writer prints an existing file, or "" with a
/// failure recorded.
std::string Print(const std::string& source, const std::string& what) {
  auto file = ParseSource(source);
  if (!file->Errors.empty()) {
    ADD_FAILURE() << what << ": " << file->Errors.size() << " syntax errors";
    return "";
  }
  TranspileResult r = TranspileFile(*file);
  if (!r.CompilationUnit) {
    ADD_FAILURE() << what << ": " << (r.Problems.empty() ? "no unit" : r.Problems[0]->Text());
    return "";
  }
  std::istringstream existing(source);
  FormatResult printed = Format(r.CompilationUnit, {FormatOptionDetectIndentation(existing)});
  if (printed.Err) ADD_FAILURE() << what << ": " << printed.Err->Text();
  return printed.Text;
}

/// The comments of a Java source, found by a scan that skips string, character and
/// text-block literals; line comments without their line break.
std::vector<std::string> Comments(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    if (s.compare(i, 3, "\"\"\"") == 0) {
      size_t end = i + 3;
      while (end < s.size() && s.compare(end, 3, "\"\"\"") != 0) end += s[end] == '\\' ? 2 : 1;
      i = end + 3;
    } else if (s[i] == '"' || s[i] == '\'') {
      char quote = s[i++];
      while (i < s.size() && s[i] != quote && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
      ++i;
    } else if (s.compare(i, 2, "//") == 0) {
      size_t end = s.find('\n', i);
      if (end == std::string::npos) end = s.size();
      out.push_back(s.substr(i, end - i));
      i = end;
    } else if (s.compare(i, 2, "/*") == 0) {
      size_t end = s.find("*/", i + 2);
      end = end == std::string::npos ? s.size() : end + 2;
      out.push_back(s.substr(i, end - i));
      i = end;
    } else {
      ++i;
    }
  }
  return out;
}

std::string Javap(const std::string& classes) {
  auto r =
      osutils::testing::RunShell("cd '" + classes + "' && find . -name '*.class' | LC_ALL=C sort | xargs javap -c -p");
  EXPECT_EQ(r.Status, 0) << r.Output.substr(0, 2000);
  return r.Output;
}

bool Compile(const std::string& root, const std::string& classes) {
  auto r =
      osutils::testing::RunShell("cd '" + root + "' && find java -name '*.java' | LC_ALL=C sort > ../files.txt && " +
                                 "javac --patch-module java.base=. -implicit:none -nowarn -XDignore.symbol.file " +
                                 "-d '" + classes + "' @../files.txt 2>&1");
  EXPECT_EQ(r.Status, 0) << root << ":\n" << r.Output.substr(0, 4000);
  return r.Status == 0;
}

/// The javap listing cut into one piece per class file, each beginning at its
/// "Compiled from" line.
std::vector<std::string> PerClass(const std::string& listing) {
  std::vector<std::string> out;
  size_t at = listing.find("Compiled from");
  while (at != std::string::npos) {
    size_t next = listing.find("\nCompiled from", at);
    out.push_back(listing.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at));
    at = next == std::string::npos ? next : next + 1;
  }
  return out;
}

/// The first line of `piece` that is not a "Compiled from" line, which names the class.
std::string ClassLine(const std::string& piece) {
  size_t begin = piece.find('\n');
  begin = begin == std::string::npos ? piece.size() : begin + 1;
  return piece.substr(begin, piece.find('\n', begin) - begin);
}

/// The java.base packages to judge: java/util for KELVATRIX_JAVAC_ROUNDTRIP=1, else the
/// packages it lists, separated by commas or spaces (java/lang,java/io).
std::vector<std::string> Packages(const std::string& setting) {
  if (setting == "1") return {"java/util"};
  std::vector<std::string> out;
  std::string current;
  for (char c : setting + ",") {
    if (c == ',' || c == ' ') {
      if (!current.empty()) out.push_back(current);
      current.clear();
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_') {
      current += c;
    } else {
      ADD_FAILURE() << "not a package directory: " << setting;
      return {};
    }
  }
  return out;
}

// About a minute (javac twice on java/util): run with KELVATRIX_JAVAC_ROUNDTRIP=1.
TEST(JavacRoundTrip, PrintedJavaUtilCompilesToTheSameBytecode) {
  const char* setting = std::getenv("KELVATRIX_JAVAC_ROUNDTRIP");
  if (!setting) GTEST_SKIP() << "set KELVATRIX_JAVAC_ROUNDTRIP=1";
  if (access(kSourceZip, R_OK) != 0) GTEST_SKIP() << kSourceZip << " is missing: run scripts/setup";
  if (osutils::testing::RunShell("javac -version && javap -version").Status != 0) GTEST_SKIP() << "no javac";
  const std::vector<std::string> packages = Packages(setting);
  ASSERT_FALSE(packages.empty());
  const bool javaUtil = packages == std::vector<std::string>{"java/util"};
  osutils::testing::TemporaryDirectory dir;
  std::string patterns;
  for (const std::string& p : packages) patterns += " 'java.base/" + p + "/*'";
  auto unzip = osutils::testing::RunShell("unzip -q -o " + std::string(kSourceZip) + patterns +
                                          " -x '*/module-info.java' -d '" + (dir / "orig") + "'");
  ASSERT_EQ(unzip.Status, 0) << unzip.Output;
  const std::string orig = dir / "orig/java.base";
  const std::string printed = dir / "printed/java.base";
  int files = 0;
  // Long expressions nest deeply: convert on a stack as large as analysis has.
  task::LargeStackThread worker([&] {
    (void)osutils::Walk(orig, [&](const std::string& path, bool isDir, const kelvatrix::Error& e) -> kelvatrix::Error {
      if (e || isDir || path.size() < 5 || path.compare(path.size() - 5, 5, ".java") != 0) return nullptr;
      const std::string rel = path.substr(orig.size() + 1);
      osutils::ReadFileResult source = osutils::ReadFile(path);
      if (source.Err) {
        ADD_FAILURE() << rel << ": " << source.Err->Text();
        return nullptr;
      }
      ++files;
      std::string out = Print(source.Bytes, rel);
      if (out.empty()) return nullptr;
      std::string again = Print(out, rel + " printed");
      if (again != out) {
        size_t at = 0;
        while (at < again.size() && at < out.size() && again[at] == out[at]) ++at;
        size_t line = static_cast<size_t>(std::count(out.begin(), out.begin() + static_cast<long>(at), '\n')) + 1;
        size_t begin = out.rfind('\n', at == 0 ? 0 : at - 1);
        begin = begin == std::string::npos ? 0 : begin + 1;
        ADD_FAILURE() << rel << " prints differently the second time, at line " << line << ": "
                      << out.substr(begin, out.find('\n', at) - begin);
      }
      size_t from = 0;
      for (const std::string& comment : Comments(source.Bytes)) {
        size_t at = out.find(comment, from);
        if (at == std::string::npos) {
          ADD_FAILURE() << rel << " lost the comment " << comment.substr(0, 80);
          break;
        }
        from = at + comment.size();
      }
      const std::string target = printed + "/" + rel;
      std::error_code ec;
      std::filesystem::create_directories(target.substr(0, target.rfind('/')), ec);
      EXPECT_FALSE(ec) << ec.message();
      EXPECT_EQ(osutils::WriteFileAtomically(target, out, 0644), nullptr);
      return nullptr;
    });
  });
  worker.Join();
  ASSERT_GT(files, javaUtil ? 300 : 0);
  const bool origCompiles = Compile(orig, dir / "orig-classes");
  if (!Compile(printed, dir / "printed-classes") || !origCompiles) return;
  const std::string want = Javap(dir / "orig-classes");
  const std::string got = Javap(dir / "printed-classes");
  if (javaUtil) EXPECT_GT(want.size(), 1000000u);
  if (want == got) return;
  // Class by class, the first few that differ with the first line that does.
  const std::vector<std::string> wantClasses = PerClass(want);
  const std::vector<std::string> gotClasses = PerClass(got);
  ASSERT_EQ(wantClasses.size(), gotClasses.size()) << "the printed sources give other class files";
  int reported = 0;
  for (size_t i = 0; i < wantClasses.size() && reported < 10; ++i) {
    if (wantClasses[i] == gotClasses[i]) continue;
    ++reported;
    std::istringstream w(wantClasses[i]), g(gotClasses[i]);
    std::string wl, gl;
    while (std::getline(w, wl) && std::getline(g, gl) && wl == gl) {
    }
    ADD_FAILURE() << "bytecode of " << ClassLine(wantClasses[i]) << " differs:\n  original: " << wl
                  << "\n  printed:  " << gl;
  }
}

// Fixtures written in the printer's own layout come back byte for byte.
TEST(JavacRoundTrip, PrinterLayoutFixturesRoundTrip) {
  const char* const sources[] = {
      "class A {\n"
      "    Object f = switch (x) {\n"
      "        case 1, 2 -> a.b(c);\n"
      "        default -> {\n"
      "            yield new int[] { 1 };\n"
      "        }\n"
      "    };\n"
      "\n"
      "    void m(Object o) {\n"
      "        Runnable r = () -> System.out.println(o instanceof String s ? s : \"\");\n"
      "        java.util.function.Function<Integer, int[]> g = int[]::new;\n"
      "        Object p = new Object() {\n"
      "        };\n"
      "        A.super.toString();\n"
      "    }\n"
      "}\n",
  };
  for (const char* source : sources) {
    std::string out;
    task::LargeStackThread worker([&] { out = Print(source, "fixture"); });
    worker.Join();
    EXPECT_EQ(out, source);
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
