/*
 * Turns the error output of javac and Maven into records with a message and, where known, a file
 * and line. Both parsers first strip terminal codes and then match regular expressions. The javac
 * parser searches the whole text, while the Maven parser goes line by line and prefers the
 * compilation section to general error lines. A line number that does not fit 64 bits makes either
 * parser return an error and no records.
 */
#include "parser/java_compilation_error.h"

#include <re2/re2.h>

#include <charconv>

#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "parser/ansi.h"
#include "parser/lines.h"
#include "reflect/record.h"

namespace kelvatrix::parser {

namespace {

const RE2& JavaCompilationErrorRe() {
  // (?m) lets ^ and $ match at each line. The greedy part up to the last slash drops the
  // directories: "/src/p/Foo.java:12: error: ';' expected" gives Foo.java, 12 and "';' expected".
  // A name without a slash before it is not matched.
  static const RE2 re(R"((?m)^.*\/([\w\d]+\.java):(\d+):\s*error:\s*(.+)$)");
  return re;
}
const RE2& MavenCompilationHeaderRe() {
  static const RE2 re(R"(^\[ERROR\]\s*COMPILATION ERROR\s*:\s*$)");
  return re;
}
const RE2& MavenCompilationErrorRe() {
  // "[ERROR] /p/Foo.java:[12,5] cannot find symbol" gives Foo.java, 12 and the message; the column
  // 5 is matched but not kept.
  static const RE2 re(R"(^\s*\[ERROR\].*\/([\w\d]+\.java):\[(\d+),\d+\]\s*(.+)$)");
  return re;
}
const RE2& MavenGenericErrorRe() {
  static const RE2 re(R"(^\s*\[ERROR\]\s+(.*)$)");
  return re;
}

bool ToLine(const std::string& s, int64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::string JavaCompilationError::String() const {
  std::string out;
  if (!FileName.empty()) {
    out += FileName;
    if (Location && Location->Line != 0)
      out += ":" + std::to_string(Location->Line) + ":" + std::to_string(Location->Column);
    out += ": ";
  }
  // The message with surrounding white space removed.
  size_t b = Message.find_first_not_of(" \t\r\n\v\f");
  size_t e = Message.find_last_not_of(" \t\r\n\v\f");
  // A message of white space alone adds nothing.
  if (b != std::string::npos) out += Message.substr(b, e - b + 1);
  return out;
}

const reflect::Type* JavaCompilationError::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<JavaCompilationError>("parser", "JavaCompilationError")
                                      .Field<&JavaCompilationError::Message>("Message")
                                      .Field<&JavaCompilationError::FileName>("FileName")
                                      .Field<&JavaCompilationError::Location>("Location")
                                      .Build();
  return t;
}

const reflect::Type* JavaCompilationError::DynamicType() const { return ErrorPointerType(ReflectType()); }

JavaCompilationErrorsResult ParseJavaCompilationError(const std::string& raw) {
  std::string data = StripANSI(raw);
  re2::StringPiece input(data);
  std::vector<std::string> matches;
  std::vector<std::string> files, lines, messages;
  std::string file, line, message;
  re2::StringPiece whole;
  while (RE2::FindAndConsume(&input, JavaCompilationErrorRe(), &file, &line, &message)) {
    files.push_back(file);
    lines.push_back(line);
    messages.push_back(message);
    // At the end of the text there is no line end left to remove, and remove_prefix must not go
    // past the end.
    if (input.empty()) break;
    input.remove_prefix(1);  // past the line end, so that "^" starts a new line
  }
  // Text without a match gives an empty list and no error; the Maven parser below treats output
  // without any error line as malformed.
  JavaCompilationErrorsResult result;
  for (size_t i = 0; i < files.size(); ++i) {
    JavaCompilationError e;
    int64_t n = 0;
    if (!ToLine(lines[i], n)) return {{}, NewInternalError(ErrMalformedData, messages)};
    e.Message = messages[i];
    e.FileName = files[i];
    e.Location = model::ast::location::Location{n, 0};
    result.Errors.push_back(std::move(e));
  }
  return result;
}

JavaCompilationErrorsResult ParseMavenBuildError(const std::string& raw) {
  std::string data = StripANSI(raw);
  std::vector<std::string> lines = SplitLines(data);
  std::vector<std::string> generic;
  size_t start = 0;
  bool header = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (RE2::FullMatch(lines[i], MavenCompilationHeaderRe())) {
      header = true;
      // Skips the header and the line right after it, so the list of errors starts two lines on.
      start = i + 2;
      break;
    }
    std::string message;
    // Collected in case no header follows; once one is found, these messages are not used.
    if (RE2::FullMatch(lines[i], MavenGenericErrorRe(), &message) &&
        message != "Re-run Maven using the -X switch to enable full debug logging.")
      generic.push_back(message);
  }
  JavaCompilationErrorsResult result;
  if (header) {
    // A header with nothing to read after it is malformed output.
    if (start >= lines.size()) return {{}, NewInternalError(ErrMalformedData, data)};
    for (size_t i = start; i < lines.size(); ++i) {
      std::string file, line, message;
      // The first line of another form ends the list, so the rest of the build log is not read.
      if (!RE2::FullMatch(lines[i], MavenCompilationErrorRe(), &file, &line, &message)) break;
      int64_t n = 0;
      if (!ToLine(line, n)) return {{}, NewInternalError(ErrMalformedData, lines[i])};
      JavaCompilationError e;
      e.Message = message;
      e.FileName = file;
      e.Location = model::ast::location::Location{n, 0};
      result.Errors.push_back(std::move(e));
    }
    return result;
  }
  if (generic.empty()) return {{}, NewInternalError(ErrMalformedData, data)};
  // General errors carry only a message, with no file and no location.
  for (auto& m : generic) {
    JavaCompilationError e;
    e.Message = m;
    result.Errors.push_back(std::move(e));
  }
  return result;
}

}  // namespace kelvatrix::parser
