/*
 * Checks batches of tests, writes generated test files, duplicates existing tests and converts
 * names. WriteUnitTest lets the adapter generate and passes the single file on to WriteTestFile,
 * which creates the directories and then writes atomically. DuplicateTest only reads: it returns
 * the changed content in memory, and storing it is left to the caller. The name converters are
 * pure string functions.
 */
#include "language/test_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

#include "fmt/sprintf.h"
#include "log/log.h"
#include "osutils/files.h"
#include "model/config/errors.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language {

using model::ast::location::FileLocation;
using model::ast::location::FileRange;

// Compares every test with the first one. A test without a file counts as having an empty path,
// package and language, and an empty batch gives an empty target without an error. The path is
// compared first, so tests that differ in both file and language get the error about files.
UnitTestTarget ValidateUnitTestTargetsForTests(const AnalyzeTests& tests) {
  if (tests.empty()) return {};
  const auto& first = tests.front();
  for (const auto& t : tests) {
    const model::ProjectFile* a = first->File.get();
    const model::ProjectFile* b = t->File.get();
    std::string pa = a ? a->Path : "", pb = b ? b->Path : "";
    if (pa != pb) return {nullptr, nullptr, ErrCanOnlyGenerateUnitTestsForOneFile};
    if ((a ? a->Package : "") != (b ? b->Package : "")) {
      return {nullptr, nullptr, ErrCanOnlyGenerateUnitTestsForOnePackage};
    }
    if ((a ? a->Language : "") != (b ? b->Language : "")) {
      return {nullptr, nullptr, ErrCanOnlyGenerateUnitTestsForOneLanguage};
    }
  }
  return {first->Project, first->File, nullptr};
}

WriteUnitTestResult WriteUnitTest(const model::AnalyzeContext& analyzeContext, Adapter& adapter,
                                  const AnalyzeTests& tests) {
  auto generated = adapter.GenerateUnitTest(analyzeContext, tests);
  if (generated.Err) return {{}, generated.Problems, generated.Err};
  // None is refused just like several, before anything is written. The adapter's problems are
  // handed back on every path, including the failing ones.
  if (generated.UnitTestFiles.size() != 1) {
    return {{}, generated.Problems, NewInternalError(ErrTestGenerationUnexpectedNumberOfTestFiles,
                                                     reflect::Any(generated.UnitTestFiles))};
  }
  auto written = WriteTestFile(*generated.UnitTestFiles.front());
  return {written.Path, generated.Problems, written.Err};
}

namespace {

Error PathError(std::string_view op, const std::string& path, int errnum) {
  return NewInternalError(model::config::NewFileError(op, path, errnum), reflect::Any(path));
}

// Creates the directory and its missing parents with mode 0700.
Error MakeDirectories(const std::string& dir) {
  // A path without a slash has no directory part, so there is nothing to create.
  if (dir.empty()) return nullptr;
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return nullptr;
    return PathError("mkdir", dir, ENOTDIR);
  }
  std::size_t slash = dir.find_last_of('/');
  // Parents come first: for "/t/a/b" with only "/t" present, the call for "/t/a" creates that
  // directory before "/t/a/b" is made. A slash at position 0 ends the recursion, because the root
  // exists.
  if (slash != std::string::npos && slash > 0) {
    if (Error e = MakeDirectories(dir.substr(0, slash))) return e;
  }
  // EEXIST is accepted because another process may create the directory between the stat and this
  // call.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return PathError("mkdir", dir, errno);
  return nullptr;
}

// "/a/b.go" gives "/a", "/b.go" gives "/" and "b.go" gives the empty string.
std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

WriteTestFileResult WriteTestFile(const model::UnitTestFile& file) {
  const std::string& path = file.Path;
  if (Error e = MakeDirectories(DirectoryOf(path))) return {{}, e};
  // A view of the file's own bytes, not a copy, so it is valid only as long as `file` is.
  std::string_view data(reinterpret_cast<const char*>(file.Data.data()), file.Data.size());
  log::Debugf("Unit test file %q with data: %s", path, std::string(data));
  // A symbolic link placed where the test file goes is not followed, and an existing
  // file gets the mode of a new one.
  osutils::AtomicWriteOptions options;
  options.Mode = 0600;
  options.KeepMode = false;
  options.RefuseLink = true;
  if (Error e = osutils::WriteFileAtomically(path, data, options)) return {{}, e};
  return {path, nullptr};
}

DuplicateTestResult DuplicateTest(const model::Workspace& workspace, const model::ExistingTest& test) {
  auto analyzeFile = test.File();
  std::string relative = analyzeFile && analyzeFile->File ? analyzeFile->File->Path : "";
  std::string path = workspace.AbsolutePath(relative);
  std::ifstream in(path, std::ios::binary);
  if (!in) return {nullptr, PathError("open", path, errno != 0 ? errno : ENOENT)};
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return {nullptr, PathError("read", path, EIO)};
  std::string content = buffer.str();

  auto range = test.Range();
  auto nameRange = test.RangeOfTestName();
  // Offsets beyond the content, as after the file became shorter, are clamped, since substr throws
  // when its start lies past the end.
  std::size_t start = std::min<std::size_t>(range.ByteRange.Start, content.size());
  std::size_t end = std::min<std::size_t>(range.ByteRange.End, content.size());
  // Widen to the surrounding line breaks.
  std::size_t newStart = 0;
  // Walks back from `start` itself to the nearest line break and keeps the index of that break, so
  // the copied text begins with it. On the first line there is none and newStart stays 0.
  for (std::size_t i = start + 1; i-- > 0;) {
    if (i < content.size() && content[i] == '\n') {
      newStart = i;
      break;
    }
  }
  std::size_t newEnd = content.find('\n', end);
  if (newEnd == std::string::npos) newEnd = content.size();
  // Keeps the length passed to substr below from wrapping around when the range ends before it
  // starts.
  if (newEnd < newStart) newEnd = newStart;

  std::string testText = content.substr(newStart, newEnd - newStart);
  std::size_t nameEnd = std::min<std::size_t>(nameRange.ByteRange.End, content.size());
  // The end of the name relative to the copied text. A name that ends before that text puts the
  // suffix at its very beginning.
  std::size_t offset = nameEnd >= newStart ? std::min(nameEnd - newStart, testText.size()) : 0;
  std::string duplicate = testText.substr(0, offset) + "TODO" + testText.substr(offset);

  std::string newContent = content.substr(0, newEnd) + "\n" + duplicate + content.substr(newEnd);
  int64_t shift = static_cast<int64_t>(std::count(duplicate.begin(), duplicate.end(), '\n')) + 1;

  auto unitTest = std::make_shared<model::UnitTest>();
  unitTest->Range = std::make_shared<FileRange>(FileRange{
      FileLocation{path, range.Range.Start.Line + shift, range.Range.Start.Column},
      FileLocation{path, range.Range.End.Line + shift, range.Range.End.Column},
  });
  int64_t cursorLine = nameRange.Range.End.Line + shift;
  // The name's end column is that of its last character, so the suffix starts one further on. For
  // "TestA" in columns 6 to 10 the cursor runs from 11 to 15, just behind the four letters.
  unitTest->Cursor = std::make_shared<FileRange>(FileRange{
      FileLocation{path, cursorLine, nameRange.Range.End.Column + 1},
      FileLocation{path, cursorLine, nameRange.Range.End.Column + 5},
  });

  auto file = std::make_shared<model::UnitTestFile>();
  file->Path = path;
  file->Data.assign(newContent.begin(), newContent.end());
  file->Tests.push_back(unitTest);
  return {file, nullptr};
}

namespace {
// Upper case is whatever lower-casing would change, so digits and "_" do not count. The cast
// matters because tolower is undefined for negative char values.
bool IsUpper(char c) { return std::tolower(static_cast<unsigned char>(c)) != static_cast<unsigned char>(c); }
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
}  // namespace

// Lower-cases the leading run of capitals but leaves the last one alone when another kind of
// character follows, since it starts the next word. In "XMLParser" the X, M and L each have a
// capital behind them and change; P is followed by "a" and ends the loop.
std::string ConvertNameFromCamelToLowerCamel(const std::string& name) {
  std::string out = name;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The last character has no successor to look at; reaching it means the name was capitals up
    // to here, as in "ABC", or is a single letter.
    if (i + 1 >= out.size()) {
      out[i] = Lower(out[i]);
      break;
    }
    if (IsUpper(out[i + 1])) {
      out[i] = Lower(out[i]);
      continue;
    }
    if (i == 0) out[i] = Lower(out[i]);
    break;
  }
  return out;
}

std::string ConvertNameToCamel(const std::string& input, const std::string& separator) {
  if (separator.empty()) return "";
  std::string s = input;
  // The suffix is a "!" at the end, or a "!" followed by exactly 32 characters. It goes first, so
  // that a separator inside it is not converted.
  if (!s.empty() && s.back() == '!') {
    s.pop_back();
  } else if (s.size() > 32 && s[s.size() - 33] == '!') {
    s.resize(s.size() - 33);
  }
  std::size_t i = s.find(separator);
  while (i != std::string::npos) {
    // A separator at the end has no character after it to upper-case, so it is just cut off.
    if (i + separator.size() == s.size()) {
      s.erase(i);
      break;
    }
    // A leading separator is dropped without upper-casing: "_foo" gives "foo". With "a__b" the
    // first pass upper-cases the second "_", which changes nothing, and the next pass turns "a_b"
    // into "aB".
    if (i != 0) s[i + separator.size()] = Upper(s[i + separator.size()]);
    s.erase(i, separator.size());
    i = s.find(separator);
  }
  return s;
}

}  // namespace kelvatrix::language
