// libFuzzer entry over the readers of test tools' output: go test's log and
// coverage profile, JUnit's XML, javac's and Maven's errors, POM files and
// version texts. The first byte picks the reader.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "parser/go_coverage.h"
#include "parser/go_test_result.h"
#include "parser/java_compilation_error.h"
#include "parser/java_test_result.h"
#include "parser/maven_pom.h"
#include "parser/semantic_version.h"
#include "parser/xunit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kelvatrix::parser;
  if (size == 0) return 0;
  std::string in(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 8) {
    case 0: (void)ParseGoTestResult(in, "/src/p/p_test.go"); break;
    case 1: {
      std::istringstream s(in);
      (void)ParseGoCoverage(s);
      break;
    }
    case 2: {
      // The file readers take a path: the input goes through a file of its own.
      static const std::string path = "/tmp/kvx-fuzz-coverage-" + std::to_string(::getpid());
      if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(in.data(), 1, in.size(), f);
        std::fclose(f);
      }
      (void)ParseFullGoCoverageFromFile(path);
      (void)ParseGoCoverageForFileFromFile(path, "p", "p.go");
      break;
    }
    case 3: (void)ParseXUnitXML(in); break;
    case 4: (void)ParseJavaCompilationError(in); break;
    case 5: (void)ParseMavenBuildError(in); break;
    case 6: (void)ParseMavenPOM(in); break;
    default:
      (void)ParseSemanticVersion(in);
      (void)ParseJavaTestResult(in, "junit5");
      break;
  }
  return 0;
}
