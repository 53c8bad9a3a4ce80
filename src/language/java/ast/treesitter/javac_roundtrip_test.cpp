// Parse, transpile and print judged together by javac: java/util of the OpenJDK 17
// sources printed with their positions kept compiles, as a patch of java.base, to the
// same bytecode as the original; printing is idempotent and keeps every comment.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

void Compile(const std::string& root, const std::string& classes) {
  auto r =
      osutils::testing::RunShell("cd '" + root + "' && find java -name '*.java' | LC_ALL=C sort > ../files.txt && " +
                                 "javac --patch-module java.base=. -implicit:none -nowarn -XDignore.symbol.file " +
                                 "-d '" + classes + "' @../files.txt 2>&1");
  EXPECT_EQ(r.Status, 0) << root << ":\n" << r.Output.substr(0, 4000);
}

// About a minute (javac twice on java/util): run with KELVATRIX_JAVAC_ROUNDTRIP=1.
TEST(JavacRoundTrip, PrintedJavaUtilCompilesToTheSameBytecode) {
  if (!std::getenv("KELVATRIX_JAVAC_ROUNDTRIP")) GTEST_SKIP() << "set KELVATRIX_JAVAC_ROUNDTRIP=1";
  if (access(kSourceZip, R_OK) != 0) GTEST_SKIP() << kSourceZip << " is missing: run scripts/setup";
  if (osutils::testing::RunShell("javac -version && javap -version").Status != 0) GTEST_SKIP() << "no javac";
  osutils::testing::TemporaryDirectory dir;
  auto unzip =
      osutils::testing::RunShell("unzip -q -o " + std::string(kSourceZip) +
                                 " 'java.base/java/util/*' -x '*/module-info.java' -d '" + (dir / "orig") + "'");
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
  ASSERT_GT(files, 300);
  Compile(orig, dir / "orig-classes");
  Compile(printed, dir / "printed-classes");
  if (HasFailure()) return;
  const std::string want = Javap(dir / "orig-classes");
  const std::string got = Javap(dir / "printed-classes");
  EXPECT_GT(want.size(), 1000000u);
  if (want != got) {
    size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
    size_t start = want.rfind("Compiled from", at);
    FAIL() << "bytecode differs near:\n"
           << want.substr(start == std::string::npos ? 0 : start, at - (start == std::string::npos ? 0 : start) + 200);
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
