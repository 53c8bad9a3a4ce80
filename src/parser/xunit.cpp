#include "parser/xunit.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/errors/internal_error.h"

namespace kelvatrix::parser {

namespace {

XUnitTestCaseFailure ReadFailure(const pugi::xml_node& n) {
  return {n.attribute("message").as_string(), n.attribute("type").as_string(), n.text().as_string()};
}

XUnitTestSuite ReadSuite(const pugi::xml_node& s) {
  XUnitTestSuite suite;
  suite.Name = s.attribute("name").as_string();
  suite.ExecutionTimeSeconds = s.attribute("time").as_double();
  suite.Failures = s.attribute("failures").as_llong();
  suite.Errors = s.attribute("errors").as_llong();
  suite.Skipped = s.attribute("skipped").as_llong();
  suite.Stdout = s.child("system-out").text().as_string();
  suite.Stderr = s.child("system-err").text().as_string();
  for (auto c : s.children("testcase")) {
    XUnitTestCase tc;
    tc.Name = c.attribute("name").as_string();
    tc.ClassName = c.attribute("classname").as_string();
    tc.ExecutionTimeSeconds = c.attribute("time").as_double();
    tc.Failure = ReadFailure(c.child("failure"));
    tc.Error = ReadFailure(c.child("error"));
    tc.StdOut = c.child("system-out").text().as_string();
    tc.StdErr = c.child("system-err").text().as_string();
    suite.TestCases.push_back(std::move(tc));
  }
  return suite;
}

}  // namespace

XUnitResult ParseXUnitXML(const std::string& data) {
  pugi::xml_document doc;
  // Default parsing: no DTD processing, so no entity of the document is expanded
  // from outside.
  auto parsed = doc.load_buffer(data.data(), data.size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed) {
    std::string text = std::string("XML syntax error at offset ") + std::to_string(parsed.offset) + ": " +
                       parsed.description();
    return {{}, NewError(text)};
  }
  pugi::xml_node root = doc.document_element();
  XUnitResult result;
  if (std::string(root.name()) == "testsuites") {
    for (auto s : root.children("testsuite")) result.TestSuites.push_back(ReadSuite(s));
  } else {
    result.TestSuites.push_back(ReadSuite(root));
  }
  return result;
}

XUnitResult ParseXUnitXMLDirectory(const std::string& testResultPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(testResultPath, ec)) return {};
  std::vector<std::string> paths;
  for (auto it = fs::recursive_directory_iterator(testResultPath, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_directory(ec) && it->path().extension() == ".xml") paths.push_back(it->path().string());
  }
  std::sort(paths.begin(), paths.end());
  XUnitResult result;
  std::string errors;
  for (const auto& p : paths) {
    std::ifstream in(p, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), {});
    if (!in.is_open() || in.bad()) {
      errors += (errors.empty() ? "" : "\n") + std::string("error reading \"") + p + "\": " +
                NewInternalError(NewError("read failed"), p)->Text();
      continue;
    }
    auto r = ParseXUnitXML(data);
    if (r.Err) {
      errors += (errors.empty() ? "" : "\n") + std::string("error parsing \"") + p + "\": " +
                NewInternalError(r.Err, p)->Text();
      continue;
    }
    for (auto& s : r.TestSuites) result.TestSuites.push_back(std::move(s));
  }
  if (!errors.empty()) result.Err = NewError(errors);
  return result;
}

}  // namespace kelvatrix::parser
