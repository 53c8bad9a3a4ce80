#include "parser/go_test_result.h"

#include <re2/re2.h>

#include <charconv>

#include "parser/ansi.h"

namespace kelvatrix::parser {

namespace {

const RE2& StatusRe() {
  static const RE2 re(R"(--- (PASS|FAIL|SKIP): (.+) \((\d+\.\d+)(?: seconds|s)\))");
  return re;
}

// A panic that a deferred function recovered and raised again is marked " [recovered]"
// (Go up to 1.22, which prints the value once more on the next line) or
// " [recovered, repanicked]" (Go 1.23 on, one line); the mark is not part of the text.
const RE2& PanicRe() {
  static const RE2 re(R"(panic: (.+?)(?: \[recovered(?:, repanicked)?\])?$)");
  return re;
}

}  // namespace

GoTestResult ParseGoTestResult(const std::string& raw, const std::string& filePath) {
  std::string data = StripANSI(raw);
  RE2 lineRe(RE2::QuoteMeta(filePath) + R"(:(\d+))");
  GoTestResult result;
  auto& cases = result.Cases;
  size_t pos = 0;
  while (pos <= data.size()) {
    size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    re2::StringPiece line(data.data() + pos, end - pos);
    pos = end + 1;

    std::string word, name, panic, number;
    if (RE2::PartialMatch(line, StatusRe(), &word, &name)) {
      GoTestCaseResult c;
      c.Name = std::string(name);
      c.Status = word == "FAIL" ? GoTestCaseStatusFailed
                 : word == "PASS" ? GoTestCaseStatusPassed
                                  : GoTestCaseStatusSkipped;
      cases.push_back(std::move(c));
    }
    if (RE2::PartialMatch(line, PanicRe(), &panic)) {
      if (cases.empty()) return {{}, NewError("no test case for found panic")};
      cases.back().Panic = std::string(panic);
    }
    if (!filePath.empty() && RE2::PartialMatch(line, lineRe, &number)) {
      if (cases.empty()) return {{}, NewError("no test case for error line number")};
      auto& c = cases.back();
      if (c.Location.Line == 0 && !number.empty()) {
        int64_t n = 0;
        auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
        if (ec != std::errc() || p != number.data() + number.size())
          return {{}, NewError("strconv.Atoi: parsing \"" + std::string(number) + "\": value out of range")};
        c.Location = {n, 0};
      }
    }
  }
  return result;
}

}  // namespace kelvatrix::parser
