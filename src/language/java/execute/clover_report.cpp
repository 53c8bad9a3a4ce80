#include "language/java/execute/clover_report.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdint>

#include "bytesutil/words.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::execute {

namespace {

using symbolicexecution::coverage::NodeCoverageFalse;
using symbolicexecution::coverage::NodeCoverageTrue;

// An absent or empty attribute is 0; anything but a whole number in range is an error.
template <typename T>
Error Number(const pugi::xml_node& node, const char* name, T& out) {
  std::string text = bytesutil::TrimSpace(node.attribute(name).value());
  out = 0;
  if (text.empty()) return nullptr;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec == std::errc() && end == text.data() + text.size()) return nullptr;
  std::string reason = ec == std::errc::result_out_of_range ? "value out of range" : "invalid syntax";
  return NewError(std::string("attribute ") + name + ": parsing \"" + text + "\": " + reason);
}

std::string FilePath(std::string packageName, const std::string& fileName) {
  if (packageName == "default-pkg") return fileName;
  for (char& c : packageName) {
    if (c == '.') c = '/';
  }
  return packageName + "/" + fileName;
}

// The elements "coverage", "project", "package", "file" and "line" in document order;
// everything else is passed over.
Error Read(const std::string& report, symbolicexecution::coverage::Data& data) {
  pugi::xml_document doc;
  // Default parsing: no DTD processing, so nothing is fetched from outside.
  auto parsed = doc.load_buffer(report.data(), report.size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed) {
    return NewError("XML syntax error at offset " + std::to_string(parsed.offset) + ": " + parsed.description());
  }
  for (auto package : doc.document_element().child("project").children("package")) {
    for (auto file : package.children("file")) {
      std::string path = FilePath(package.attribute("name").value(), file.attribute("name").value());
      for (auto line : file.children("line")) {
        int64_t number = 0;
        uint64_t count = 0, countFalse = 0, countTrue = 0;
        if (Error e = Number(line, "num", number)) return e;
        if (Error e = Number(line, "count", count)) return e;
        if (Error e = Number(line, "falsecount", countFalse)) return e;
        if (Error e = Number(line, "truecount", countTrue)) return e;
        symbolicexecution::coverage::FileRange range{{path, number, 1}, {path, number, 99999}};
        // "count" and "truecount" both count for goal true: one step adds them.
        data.AddCoverage(range, NodeCoverageTrue, count + countTrue);
        data.AddCoverage(range, NodeCoverageFalse, countFalse);
      }
    }
  }
  return nullptr;
}

}  // namespace

CloverCoverageResult ParseCoveredLinesFromCloverXML(const std::string& report) {
  CloverCoverageResult result;
  if (Error e = Read(report, result.Data)) return {{}, NewInternalError(e, report)};
  return result;
}

}  // namespace kelvatrix::language::java::execute
