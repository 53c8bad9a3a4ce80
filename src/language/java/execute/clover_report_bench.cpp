// A Clover report of about 50 MB read into coverage data, beside pugixml's load of
// the same document alone (the reader's floor).

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <string>

#include "language/java/execute/clover_report.h"

namespace kelvatrix::language::java::execute {
namespace {

// Packages of 20 files of 400 lines each (a statement and a branch every fourth
// line), in the layout and attribute order OpenClover 4.5.2 writes.
const std::string& Report() {
  static const std::string report = [] {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<coverage generated=\"1\" clover=\"4.5.2\">\n"
                      "   <project timestamp=\"1\">\n";
    for (int p = 0; out.size() < 50'000'000; ++p) {
      out += "      <package name=\"com.acme.p" + std::to_string(p) + "\">\n";
      for (int f = 0; f < 20; ++f) {
        std::string name = "File" + std::to_string(f) + ".java";
        out += "         <file path=\"/src/com/acme/p" + std::to_string(p) + "/" + name + "\" name=\"" + name + "\">\n";
        for (int l = 1; l <= 400; ++l) {
          std::string num = std::to_string(l), count = std::to_string(l % 3);
          out += "            <line num=\"" + num + "\" count=\"" + count + "\" type=\"stmt\"/>\n";
          if (l % 4 == 0)
            out += "            <line falsecount=\"" + count + "\" truecount=\"1\" num=\"" + num +
                   "\" type=\"cond\"/>\n";
        }
        out += "         </file>\n";
      }
      out += "      </package>\n";
    }
    return out + "   </project>\n</coverage>\n";
  }();
  return report;
}

void BM_ParseCoveredLinesFromCloverXML(benchmark::State& state) {
  const std::string& report = Report();
  for (auto _ : state) {
    auto r = ParseCoveredLinesFromCloverXML(report);
    if (r.Err) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(report.size()));
}
BENCHMARK(BM_ParseCoveredLinesFromCloverXML)->Unit(benchmark::kMillisecond);

void BM_PugixmlLoadCloverXML(benchmark::State& state) {
  const std::string& report = Report();
  for (auto _ : state) {
    pugi::xml_document doc;
    if (!doc.load_buffer(report.data(), report.size(), pugi::parse_default, pugi::encoding_auto))
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(report.size()));
}
BENCHMARK(BM_PugixmlLoadCloverXML)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvatrix::language::java::execute
