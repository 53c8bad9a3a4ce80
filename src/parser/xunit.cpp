/*
 * Turns JUnit XML reports into suite records and reduces a report of one test to a JavaTestResult.
 * ParseXUnitXML loads a document and lets ReadSuite copy it; ParseXUnitXMLDirectory runs that over
 * the files it has collected and gathers their errors as text. The converter takes finished
 * suites, settles the status, then searches the failure's stack trace for a source file and line.
 * Errors travel in the returned value.
 */
#include "parser/xunit.h"

#include <pugixml.hpp>
#include <re2/re2.h>

#include <charconv>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"
#include "parser/lines.h"

namespace kelvatrix::parser {

namespace {

// Accepts the null node that pugixml's child() returns for an absent element: its attributes and
// text read as empty strings, so a test without a failure gets an empty record. The converter
// relies on that when it looks at Message.
XUnitTestCaseFailure ReadFailure(const pugi::xml_node& n) {
  return {n.attribute("message").as_string(), n.attribute("type").as_string(), n.text().as_string()};
}

// Absent attributes read as 0 or as empty text. Only direct "testcase" children are taken, in
// document order.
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
  // Any root not named "testsuites" is read as a suite itself, so a result without an error holds
  // one suite in that case.
  if (std::string(root.name()) == "testsuites") {
    for (auto s : root.children("testsuite")) result.TestSuites.push_back(ReadSuite(s));
  } else {
    result.TestSuites.push_back(ReadSuite(root));
  }
  return result;
}

XUnitResult ParseXUnitXMLDirectory(const std::string& testResultPath) {
  namespace fs = std::filesystem;
  // The error_code overload reports trouble without throwing; a path that cannot be examined then
  // counts as missing.
  std::error_code ec;
  if (!fs::exists(testResultPath, ec)) return {};
  // Go's walk order (names in byte order per directory), so "a/b.xml" precedes "a-c.xml";
  // entries that cannot be read are passed over.
  std::vector<std::string> paths;
  // Returning nullptr even when err is set keeps the walk going past an unreadable entry.
  osutils::Walk(testResultPath, [&](const std::string& path, bool isDirectory, const Error& err) -> Error {
    if (!err && !isDirectory && path.ends_with(".xml")) paths.push_back(path);
    return nullptr;
  });
  XUnitResult result;
  std::string errors;
  for (const auto& p : paths) {
    std::ifstream in(p, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), {});
    // Checked after the read, because a read error shows in bad() only then. An empty file passes
    // here and is reported as a parse error instead.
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
  // Err and TestSuites can both be filled: errors are joined by newlines while the suites of the
  // good reports stay.
  if (!errors.empty()) result.Err = NewError(errors);
  return result;
}

JavaTestResult ConvertXUnitTestSuitesToJavaTestCaseResult(
    const std::vector<XUnitTestSuite>& testSuites, const std::optional<std::vector<std::string>>& ignore) {
  // Captures method, file and an optional line: "(FooTest.java:9)" gives FooTest.java and 9.
  // Without ":9" the frame still matches but leaves the number empty, which ends in the parse
  // error further down.
  static const RE2 frameRe(R"(\b(.+?)\((.+?\.java)(?::(\d+))?\))");
  // The size test must come first, as testSuites[0] exists only if it passes. One failure plus one
  // error makes 2 and is refused.
  if (testSuites.size() != 1 || testSuites[0].Errors + testSuites[0].Failures + testSuites[0].Skipped > 1 ||
      testSuites[0].TestCases.size() != 1)
    return {{}, NewInternalError(ErrMultipleTestCaseRuns, std::to_string(testSuites.size()) + " suites")};
  const XUnitTestSuite& s = testSuites[0];
  const XUnitTestCase& c = s.TestCases[0];
  JavaTestCaseResult r;
  std::string name = c.Name;
  // "testBar()" becomes "testBar"; a name without the brackets stays as it is.
  if (name.size() >= 2 && name.compare(name.size() - 2, 2, "()") == 0) name.resize(name.size() - 2);
  r.Name = c.ClassName + "::" + name;
  const XUnitTestCaseFailure* f = nullptr;
  // Either sign is enough, the suite's count or a message on the test. Failure is tested before
  // error.
  if (s.Failures > 0 || !c.Failure.Message.empty()) {
    r.Status = "failed";
    f = &c.Failure;
  } else if (s.Errors > 0 || !c.Error.Message.empty()) {
    r.Status = "errored";
    f = &c.Error;
  } else {
    r.Status = "passed";
    return {r, nullptr};
  }
  JavaTestException e;
  e.Message = ReplaceJavaObjectHashes(f->Message);
  if (const char* keep = std::getenv("KELVATRIX_KEEP_STACKTRACES")) {
    std::string v(keep);
    // tolower is undefined for negative char values, hence the cast to unsigned char.
    for (auto& ch : v) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (v == "1" || v == "true" || v == "on" || v == "yes") e.Message = f->Output;
  }
  e.Package = s.Name;
  std::string text = f->Output, method, file, number;
  bool found = false;
  if (ignore) {
    for (const auto& line : SplitLines(f->Output)) {
      if (!RE2::PartialMatch(line, frameRe)) continue;
      if (std::any_of(ignore->begin(), ignore->end(),
                      [&](const std::string& i) { return line.find(i) != std::string::npos; }))
        continue;
      // The same pattern has just matched this line, so this second call serves to fill the three
      // captures.
      found = RE2::PartialMatch(line, frameRe, &method, &file, &number);
      break;
    }
  }
  // Reached with found false when no ignore list was given or every frame was ignored: the first
  // frame of the whole text is taken then.
  if (!found && !RE2::PartialMatch(text, frameRe, &method, &file, &number))
    return {{}, NewInternalError(ErrMalformedData, text)};
  int64_t n = 0;
  auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
  // The pattern admits digits only, so this catches an empty number or one too large for int64_t.
  if (ec != std::errc() || p != number.data() + number.size())
    return {{}, NewInternalError(NewError("strconv.Atoi: parsing \"" + number + "\": invalid syntax"), text)};
  e.FileName = file;
  e.Location = model::ast::location::Location{n, 0};
  r.Exception = e;
  return {r, nullptr};
}

}  // namespace kelvatrix::parser
