/*
 * Finds existing test files, either across the workspace as narrowed by the filter or for one
 * source file. The workspace search turns the name pattern into a predicate and handles each
 * filter argument by itself. Where several test files per source are allowed it matches whole
 * packages; otherwise it derives the names from the sources through the single-file lookup. Both
 * entry points read the same settings, and the tests path is mapped by swapping the source path at
 * the front of a path for it. Found files are returned with the data path in front.
 */
#include "language/java/workspace/test_files.h"

#include <algorithm>
#include <functional>
#include <set>

#include "language/java/unittest/test_names.h"
#include "model/config/store.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/filter.h"
#include "model/test_generation.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::workspace {

namespace {

constexpr std::string_view kJavaExtension = ".java";
constexpr std::string_view kGeneratedTestFileSuffix = "KelvatrixTest.java";

using Matcher = std::function<bool(std::string_view)>;

// A snapshot of the configuration, read anew by each entry point.
struct Settings {
  model::TestFileLocation Location = model::TestFileLocationNextToSource;
  model::TestFileQuantity Quantity = model::TestFileQuantityAllowMultipleFiles;
  std::string SourcePath;
  /// "TestGeneration.TestsPath" when the location is a tests directory, else empty.
  std::string TestsPathInForce;
};

Settings SettingsOf(const model::Workspace& workspace) {
  const auto& store = *workspace.Project->Configuration;
  Settings s;
  s.Location = model::config::GetIfExists<model::TestFileLocation>(store, "TestGeneration.TestFileLocation").first;
  s.Quantity = model::config::GetIfExists<model::TestFileQuantity>(store, "TestGeneration.TestFileQuantity").first;
  s.SourcePath = store.String("Code.SourcePath");
  // For the other locations the tests path stays empty even if it is configured, and callers take
  // the empty text as a sign to search among the sources.
  if (s.Location == model::TestFileLocationTestsPath || s.Location == model::TestFileLocationTestsPathWithPackage) {
    s.TestsPathInForce = store.String("TestGeneration.TestsPath");
  }
  return s;
}

bool IsRegularFile(const std::string& path) { return osutils::KindOfFile(path).Kind == osutils::FileKind::Regular; }

Error PatternUnknown(TestFileNamePattern pattern) {
  return NewInternalError(ErrTestFileNamePatternUnknown, static_cast<Int>(pattern));
}

// Which paths count as test files of the pattern; none for an unknown pattern.
Matcher MatcherOf(TestFileNamePattern pattern, model::TestFileLocation location) {
  auto generated = [](std::string_view p) { return p.ends_with(kGeneratedTestFileSuffix); };
  switch (pattern) {
    case TestFileNamePattern::TestFileNamePatternKelvatrix:
      return generated;
    case TestFileNamePattern::TestFileNamePatternManual:
      if (location == model::TestFileLocationNextToSource) {
        // Among the sources only the name tells a test.
        return [generated](std::string_view p) {
          auto slash = p.rfind('/');
          // Looks for "Test" in the base name alone, so a directory such as TestData does not turn
          // its sources into tests.
          std::string_view base = slash == std::string_view::npos ? p : p.substr(slash + 1);
          return p.ends_with(kJavaExtension) && !generated(p) && base.find("Test") != std::string_view::npos;
        };
      }
      // In a tests tree each Java file that was not generated counts, helper classes without
      // "Test" in their name included.
      return [generated](std::string_view p) { return p.ends_with(kJavaExtension) && !generated(p); };
  }
  // An empty function stands for an unknown pattern; callers must check for it, because calling it
  // would throw.
  return nullptr;
}

// The text behind `prefix` when `text` begins with it (a plain text prefix), else all.
std::string CutPrefix(const std::string& text, const std::string& prefix) {
  return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

// Appends the paths below `directory` that the argument's pattern (replaced by
// `pattern`) selects and the matcher accepts.
Error AppendMatches(model::FilterArgument argument, const std::string& pattern, const std::string& directory,
                    const Matcher& matches, std::vector<std::string>& out) {
  // The argument was passed by value, so replacing its pattern leaves the caller's copy as it was,
  // while its other settings still apply.
  argument.File = pattern;
  auto [paths, err] = argument.MatchDirectory(directory);
  if (err) return err;
  for (const auto& p : paths) {
    if (matches(p)) out.push_back(osutils::JoinPath(directory, p));
  }
  return nullptr;
}

}  // namespace

TestFilesResult FindTestFiles(const model::AnalyzeContext& context, TestFileNamePattern pattern) {
  const model::Workspace& workspace = *context.Workspace;
  Settings settings = SettingsOf(workspace);
  Matcher matches = MatcherOf(pattern, settings.Location);
  // Checked before any directory is searched, so an unknown pattern fails even in an empty
  // workspace.
  if (!matches) return {{}, PatternUnknown(pattern)};
  const std::string& dataPath = workspace.Project->DataPath;
  const std::string& testsPath = settings.TestsPathInForce;

  std::vector<model::FilterArgument> arguments = model::Filter::Arguments(context.Filter.get());
  // Without a filter one default argument stands in, whose empty file pattern selects everything
  // below.
  if (arguments.empty()) arguments.emplace_back();
  std::vector<std::string> out;
  for (const auto& argument : arguments) {
    if (argument.File.empty()) {
      std::string directory = testsPath.empty() ? dataPath : osutils::JoinPath(dataPath, testsPath);
      if (Error err = AppendMatches(argument, "**", directory, matches, out)) return {{}, err};
      continue;
    }
    // Separates an argument that names one file from a pattern or a directory; the branches below
    // treat the two differently.
    bool isFile = IsRegularFile(osutils::JoinPath(dataPath, argument.File));
    if (settings.Quantity != model::TestFileQuantityAllowMultipleFiles) {
      // One test file per source file: the test files follow from the sources' names.
      if (isFile) {
        auto [found, err] = findTestFilesForSourceFile(workspace, testsPath, argument.File, pattern);
        if (err) return {{}, err};
        out.insert(out.end(), found.begin(), found.end());
        continue;
      }
      auto [sources, err] = argument.MatchDirectory(dataPath);
      if (err) return {{}, err};
      // Collects the tests of this argument's sources without repeats and in sorted order.
      std::set<std::string> tests;
      for (const auto& source : sources) {
        // Generated tests can lie among the matched sources; they are skipped so that no tests are
        // looked up for a test.
        if (source.ends_with(kGeneratedTestFileSuffix)) continue;
        auto [found, findErr] = findTestFilesForSourceFile(workspace, testsPath, source, pattern);
        if (findErr) return {{}, findErr};
        tests.insert(found.begin(), found.end());
      }
      out.insert(out.end(), tests.begin(), tests.end());
      continue;
    }
    // Several test files per source file: every test file of the source's package.
    std::string searchPattern = argument.File;
    if (isFile) searchPattern = osutils::JoinPath(osutils::ParentDirectory(argument.File), "**");
    if (!testsPath.empty() && settings.Location != model::TestFileLocationNextToSource) {
      searchPattern = osutils::JoinPath(testsPath, CutPrefix(searchPattern, settings.SourcePath));
    }
    if (Error err = AppendMatches(argument, searchPattern, dataPath, matches, out)) return {{}, err};
  }
  return {std::move(out), nullptr};
}

TestFilesResult findTestFilesForSourceFile(const model::Workspace& workspace, const std::string& testsPath,
                                           const std::string& sourcePath, TestFileNamePattern pattern) {
  // A file that is not Java source has no tests, which is an empty result and not an error.
  if (!sourcePath.ends_with(kJavaExtension)) return {};
  Settings settings = SettingsOf(workspace);
  std::string base = osutils::BaseName(sourcePath);
  base.resize(base.size() - kJavaExtension.size());
  std::string directory = osutils::ParentDirectory(sourcePath);
  // The directory's part behind the source path is the package path, which a tests tree repeats
  // under its own root.
  std::string packagePart = CutPrefix(directory, settings.SourcePath);
  std::string testDirectory = testsPath.empty() ? directory : osutils::JoinPath(testsPath, packagePart);
  std::string root = osutils::JoinPath(workspace.Project->DataPath, testDirectory);

  switch (pattern) {
    case TestFileNamePattern::TestFileNamePatternManual: {
      std::vector<std::string> names{"Test" + base + ".java"};
      // A source named FooKelvatrix would give FooKelvatrixTest.java, which has the ending of a
      // generated file, so that name is left out of the manual ones.
      if (std::string name = base + "Test.java"; !name.ends_with(kGeneratedTestFileSuffix)) names.push_back(name);
      names.push_back(base + "Tests.java");
      // A file named like the source counts only inside a tests tree: elsewhere it is
      // the source itself.
      if (settings.Location != model::TestFileLocationNextToSource && !testsPath.empty()) {
        names.push_back(base + ".java");
      }
      std::vector<std::string> out;
      for (const auto& name : names) {
        if (std::string path = osutils::JoinPath(root, name); IsRegularFile(path)) out.push_back(path);
      }
      // The names were tried in a fixed order, not an alphabetical one: for Foo, TestFoo.java
      // comes first there but last in the result.
      std::sort(out.begin(), out.end());
      return {std::move(out), nullptr};
    }
    case TestFileNamePattern::TestFileNamePatternKelvatrix: {
      // The file name follows from the source name just when a single test file is enforced; under
      // another setting the lookup reports an error rather than an empty result.
      if (settings.Quantity != model::TestFileQuantityEnforceSingleFile) {
        return {{}, NewInternalError(ErrTestGenerationCannotDetermineTestFileName, sourcePath)};
      }
      // Next to the source, a tests path handed in by the caller is overruled.
      if (settings.Location == model::TestFileLocationNextToSource) root = osutils::JoinPath(workspace.Project->DataPath, directory);
      std::string path =
          osutils::JoinPath(root, unittest::TestClassNameForFile(base, unittest::kelvatrixTestSuffix) + ".java");
      if (IsRegularFile(path)) return {{path}, nullptr};
      // The name is known but no such file exists yet, which is not an error.
      return {};
    }
  }
  // Reached for a value outside the two handled patterns, which a cast from a number can produce.
  return {{}, PatternUnknown(pattern)};
}

}  // namespace kelvatrix::language::java::workspace
