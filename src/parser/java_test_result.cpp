/*
 * Turns the console text of a single JUnit run into a status, a test name and an exception with
 * its stack frame. ParseJavaTestResult strips the colour codes, then asks a Reader in a fixed
 * order: passed, failed, and last a bare stack trace, which makes the result "invalid". Both
 * frameworks share this path, and five_ picks the patterns. Each exception goes through
 * ReadException, which needs a frame with a file and a line number. An error ends the order at
 * once, and text that fits no step is ErrMalformedData.
 */
#include "bytesutil/words.h"
#include "parser/java_test_result.h"

#include <re2/re2.h>

#include <charconv>
#include <vector>

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "parser/ansi.h"
#include "parser/lines.h"

namespace kelvatrix::parser {

const Error ErrMultipleTestCaseRuns = NewError("unsupported parsing of more than one test case run");

namespace {

// Makes a function whose pattern is compiled on the first call and shared afterwards, so repeated
// calls do not pay for it again.
#define KVX_RE(name, pattern)        \
  const RE2& name() {                \
    static const RE2 re(pattern);    \
    return re;                       \
  }
// For com.example.FooTest.testBar(FooTest.java:9) the groups are the qualified method,
// FooTest.java and 9. The number is optional here, so a frame without one still matches and is
// refused later, in ReadException.
KVX_RE(JavaExceptionLineRe, R"(\b(.+?)\((.+?\.java)(?::(\d+))?\))")
KVX_RE(JavaObjectHashCodeRe, R"([^-\s]((\$[\$\d\w\/]+)?@[0-9a-fA-F]{1,8}))")
KVX_RE(JUnit4PassedRe, R"(\bOK \((\d+) tests?\))")
KVX_RE(JUnit4FailedRe, R"(\bTests run: (\d+),  Failures: (\d+))")
KVX_RE(JUnit4FailingTestCaseRe, R"((\d+)\) (.+?\(.+?\))\n((?:.+\n)*))")
KVX_RE(JUnit4AssertFailureRe, R"((java\.lang\.AssertionError\b.*?\n)(\s+at org\.junit\.Assert.*?\n)+\s+(at .*?)\n)")
KVX_RE(JUnit4AssertErrorValidationRe, R"((java\.lang\.AssertionError\n\s+at\s+kelvatrix\.Kelvatrix\.).+?\n\s+(at .*?)\n)")
KVX_RE(JUnit5StartedRe, R"(\[\s*(\d+) tests started\s*\])")
KVX_RE(JUnit5SuccessfulRe, R"(\[\s*(\d+) tests successful\s*\])")
KVX_RE(JUnit5FailedRe, R"(\[\s*(\d+) tests failed\s*\])")
KVX_RE(JUnit5FailingTestCaseRe,
       R"(Failures \((\d+)\):\n\s+JUnit Jupiter:.*\n\s+MethodSource \[className = '(.+)', methodName = '(.+)', methodParameterTypes = '.*'\]\n\s+=> ((.+\n)*))")
KVX_RE(JUnit5AssertFailureRe, R"(\s(org\.opentest4j\.AssertionFailedError\b.*?\n)(\s+org\.junit\.jupiter\.api.*?\n)+\s+(.*?)\n)")
KVX_RE(JUnit5AssertErrorValidationRe, R"((java\.lang\.AssertionError\n\s+\s+kelvatrix\.Kelvatrix\.).+?\n\s+(.*?)\n)")
KVX_RE(JUnit5ExceptionRe, R"(\s+=> ((.+\n)*))")
#undef KVX_RE

struct Exc {
  // Three outcomes: E is set on success, Err for text that cannot be read, and both stay empty
  // when the pattern was not found.
  std::optional<JavaTestException> E;
  Error Err;
};

Exc ReadException(const std::string& line, const std::string& frameText, const std::string& stack) {
  std::string frame = bytesutil::TrimSpace(frameText);
  // The frame pattern would take a leading "at " into the method name, so it is cut off first.
  if (frame.rfind("at ", 0) == 0) frame.erase(0, 3);
  std::string whole, method, file, number;
  if (!RE2::PartialMatch(frame, "(" + JavaExceptionLineRe().pattern() + ")", &whole, &method, &file, &number))
    return {std::nullopt, NewInternalError(ErrMalformedData, stack)};
  int64_t n = 0;
  auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
  // An absent number, or one too large for 64 bits, makes the frame malformed.
  if (number.empty() || ec != std::errc() || p != number.data() + number.size())
    return {std::nullopt, NewInternalError(ErrMalformedData, whole)};
  // The qualified method name goes into Package, and the column is 0 because a frame gives only a
  // line.
  return {JavaTestException{bytesutil::TrimSpace(ReplaceJavaObjectHashes(line)), file, method, model::ast::location::Location{n, 0}},
          nullptr};
}

// The count check shared by the pass and fail tests: a number, and at most one.
Error CheckCount(const std::string& count) {
  uint64_t n = 0;
  auto [p, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
  if (ec != std::errc() || p != count.data() + count.size()) return NewInternalError(ErrMalformedData, count);
  // The error is returned unwrapped, so a caller can compare it directly. A count of 0 is
  // accepted.
  return n >= 2 ? ErrMultipleTestCaseRuns : nullptr;
}

// A missing line reads as empty, which ReadException then reports as a malformed frame.
std::string Line(const std::vector<std::string>& lines, size_t i) { return i < lines.size() ? lines[i] : ""; }

struct Failing {
  std::string Name;
  Exc X;
};

class Reader {
 public:
  Reader(std::string data, bool five) : data_(std::move(data)), five_(five) {}

  Exc CheckAssertionError() const {
    // Group 3 is the first frame after the run of JUnit's own assertion frames, so the location
    // falls in the code that called the assertion.
    return Assertion(five_ ? JUnit5AssertFailureRe() : JUnit4AssertFailureRe(), 3);
  }
  Exc CheckKelvatrixAssertionError() const {
    // This error has no message text. One kelvatrix.Kelvatrix frame is skipped, and group 2 is the
    // frame below it.
    return Assertion(five_ ? JUnit5AssertErrorValidationRe() : JUnit4AssertErrorValidationRe(), 2);
  }

  // The name is com.example.FooTest:testBar for JUnit 5 and testBar(com.example.FooTest) for JUnit
  // 4. The first two lines of the block serve as message and frame. Without a match everything
  // stays empty, which is no error.
  Failing CheckFailingTestCase() const {
    std::string a, b, c, block;
    if (five_) {
      if (!RE2::PartialMatch(data_, JUnit5FailingTestCaseRe(), &a, &b, &c, &block)) return {};
      auto lines = SplitLines(block);
      return {b + ":" + c, ReadException(Line(lines, 0), Line(lines, 1), block)};
    }
    if (!RE2::PartialMatch(data_, JUnit4FailingTestCaseRe(), &a, &b, &block)) return {};
    auto lines = SplitLines(block);
    return {b, ReadException(Line(lines, 0), Line(lines, 1), block)};
  }

  Exc ExtractException() const {
    if (five_) {
      std::string block;
      if (!RE2::PartialMatch(data_, JUnit5ExceptionRe(), &block)) return {};
      auto lines = SplitLines(block);
      return ReadException(Line(lines, 0), Line(lines, 1), block);
    }
    auto lines = SplitLines(data_);
    for (size_t i = 0; i < lines.size(); ++i) {
      // The first line that starts with "at " and names a .java file is the frame, and the line
      // before it is the message. A frame on the very first line has no message and is malformed.
      if (bytesutil::TrimSpace(lines[i]).rfind("at ", 0) != 0 || !RE2::PartialMatch(lines[i], JavaExceptionLineRe())) continue;
      if (i == 0) break;
      return ReadException(lines[i - 1], lines[i], data_);
    }
    return {std::nullopt, NewInternalError(ErrMalformedData, data_)};
  }

  std::pair<bool, Error> TestCaseFailed() const {
    std::string run, failures;
    if (five_) {
      if (!RE2::PartialMatch(data_, JUnit5FailedRe(), &run)) return {false, nullptr};
      if (Error e = CheckCount(run)) return {false, e};
      return {run != "0", nullptr};
    }
    if (!RE2::PartialMatch(data_, JUnit4FailedRe(), &run, &failures)) return {false, nullptr};
    if (Error e = CheckCount(run)) return {false, e};
    return {failures != "0", nullptr};
  }

  std::pair<bool, Error> TestCasePassed() const {
    std::string count;
    if (!five_) {
      if (!RE2::PartialMatch(data_, JUnit4PassedRe(), &count)) return {false, nullptr};
      Error e = CheckCount(count);
      // An OK line with 0 or 1 tests passes; 2 or more come back as the error.
      return {e == nullptr, e};
    }
    if (!RE2::PartialMatch(data_, JUnit5StartedRe(), &count)) return {false, nullptr};
    if (Error e = CheckCount(count)) return {false, e};
    if (!RE2::PartialMatch(data_, JUnit5SuccessfulRe(), &count)) return {false, nullptr};
    uint64_t n = 0;
    auto [p, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
    if (ec != std::errc() || p != count.data() + count.size())
      return {false, NewInternalError(ErrMalformedData, count)};
    // One test started and 0 successful is neither a pass nor an error, so the caller goes on to
    // the failure check.
    return {n == 1, nullptr};
  }

 private:
  Exc Assertion(const RE2& re, int frameGroup) const {
    // Room for the whole match and three groups, so frameGroup may be at most 3.
    re2::StringPiece groups[4];
    if (!re.Match(data_, 0, data_.size(), RE2::UNANCHORED, groups, frameGroup + 1)) return {};
    std::string match(groups[0].data(), groups[0].size());
    std::string first = match.substr(0, match.find('\n'));
    return ReadException(first, std::string(groups[frameGroup].data(), groups[frameGroup].size()), data_);
  }

  std::string data_;
  bool five_;
};

}  // namespace

std::string ReplaceJavaObjectHashes(const std::string& text) {
  // The hashes are collected from the untouched text and then replaced wherever they occur. In
  // Foo$1@7a81 the hash is $1@7a81, which leaves Foo@HASH.
  std::vector<std::string> hashes;
  re2::StringPiece in(text);
  std::string hash;
  while (RE2::FindAndConsume(&in, JavaObjectHashCodeRe(), &hash)) hashes.push_back(hash);
  std::string out = text;
  for (const auto& h : hashes) {
    // An empty search text would be found at the same position forever.
    if (h.empty()) continue;
    std::string next;
    size_t pos = 0;
    for (size_t at; (at = out.find(h, pos)) != std::string::npos; pos = at + h.size()) {
      next.append(out, pos, at - pos);
      next += "@HASH";
    }
    next.append(out, pos, std::string::npos);
    out = std::move(next);
  }
  return out;
}

JavaTestResult ParseJavaTestResult(const std::string& raw, const std::string& testFramework) {
  if (testFramework != "JUnit4" && testFramework != "JUnit5")
    return {{}, NewInternalError(ErrUnsupportedTestFramework, testFramework)};
  Reader r(StripANSI(raw), testFramework == "JUnit5");
  auto [passed, perr] = r.TestCasePassed();
  if (perr) return {{}, perr};
  if (passed) return {{"", "passed", std::nullopt}, nullptr};
  auto [failed, ferr] = r.TestCaseFailed();
  if (ferr) return {{}, ferr};
  if (failed) {
    Failing f = r.CheckFailingTestCase();
    // The block must be readable even when an assertion frame replaces its exception below.
    if (f.X.Err) return {{}, f.X.Err};
    Exc a = r.CheckAssertionError();
    if (a.Err) return {{}, a.Err};
    if (!a.E) {
      a = r.CheckKelvatrixAssertionError();
      if (a.Err) return {{}, a.Err};
    }
    // For an assertion the block's first frame lies inside JUnit, so the assertion's own result
    // wins. Other exceptions keep the block's frame.
    return {{f.Name, "failed", a.E ? a.E : f.X.E}, nullptr};
  }
  Exc x = r.ExtractException();
  if (x.Err) return {{}, x.Err};
  if (x.E) return {{"", "invalid", x.E}, nullptr};
  // Only JUnit 5 text without a "=> " block gets here; the JUnit 4 search reports its own error.
  return {{}, NewInternalError(ErrMalformedData, raw)};
}

}  // namespace kelvatrix::parser
