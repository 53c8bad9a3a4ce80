/*
 * Runs a Ruby project's tests through bundler and turns the SimpleCov report into coverage data.
 * CoverageSimpleCov runs its commands in order, since the gem path must be set before the install
 * and the gems must be there before the tests. It then gives the report's path to
 * ParseSimpleCovFromJSONFile, which reads the text and passes it to ParseSimpleCovFromJSON. Errors
 * of a command or of the parsing come back as internal errors, and then no coverage data is set.
 */
#include "language/ruby/execute/simplecov.h"

#include <cmath>
#include <fstream>
#include <map>
#include <vector>

#include "encoding/json.h"
#include "encoding/raw_message.h"
#include "executil/run.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::ruby::execute {

using symbolicexecution::coverage::NodeCoverageTrue;

// Decodes level by level and keeps inner values as raw text until they are needed, so unrelated
// keys may have any shape. A report without "coverage", or a file entry without "lines", adds no
// data and is no error.
SimpleCovDataResult ParseSimpleCovFromJSON(const std::string& projectPath, const std::string& json) {
  using Members = std::map<std::string, encoding::RawMessage>;
  std::vector<std::string> data{projectPath, json};
  Members top;
  if (Error e = encoding::JSONUnmarshal(json, &top)) return {{}, NewInternalError(e, data)};
  Members files;
  if (auto it = top.find("coverage"); it != top.end())
    if (Error e = encoding::JSONUnmarshal(it->second.text, &files)) return {{}, NewInternalError(e, data)};
  SimpleCovDataResult result;
  for (const auto& [path, raw] : files) {
    std::string file = path;
    // With the project path "/p/", "/p/lib/a.rb" becomes "lib/a.rb", while "/q/b.rb" lies outside
    // and keeps its full path.
    if (file.rfind(projectPath, 0) == 0) file.erase(0, projectPath.size());
    Members fileObject;
    if (Error e = encoding::JSONUnmarshal(raw.text, &fileObject)) return {{}, NewInternalError(e, data)};
    std::vector<reflect::Any> lines;
    if (auto it = fileObject.find("lines"); it != fileObject.end())
      if (Error e = encoding::JSONUnmarshal(it->second.text, &lines)) return {{}, NewInternalError(e, data)};
    for (size_t i = 0; i < lines.size(); ++i) {
      // A null entry holds no double and is skipped, whereas 0 is kept as a line that did not run.
      // The bound is 2^64, because converting a double that large to uint64_t is undefined.
      const double* n = lines[i].As<double>();
      // Counts are whole and not negative; anything else is no count.
      if (!n || !(*n >= 0 && *n < 18446744073709551616.0) || std::floor(*n) != *n) continue;
      int64_t line = int64_t(i) + 1;
      result.Data.AddCoverage({{file, line, 1}, {file, line, 99999}}, NodeCoverageTrue, uint64_t(*n));
    }
  }
  return result;
}

SimpleCovDataResult ParseSimpleCovFromJSONFile(const std::string& projectPath, const std::string& jsonPath) {
  std::ifstream in(jsonPath, std::ios::binary);
  std::string json((std::istreambuf_iterator<char>(in)), {});
  if (!in.is_open() || in.bad())
    return {{}, NewInternalError(NewError("open " + jsonPath + ": no such file or directory"),
                                 std::vector<std::string>{projectPath, jsonPath})};
  return ParseSimpleCovFromJSON(projectPath, json);
}

SimpleCovResult CoverageSimpleCov(const std::string& projectPath, task::Context ctx) {
  // No deadline of its own: installing gems and running a whole test suite takes long,
  // but the caller's context still ends the run.
  const std::vector<std::vector<std::string>> commands = {
      {"bundle", "config", "set", "path", "vendor/bundle"},
      {"bundle", "install"},
      {"bundle", "exec", "rake", "test"},
  };
  SimpleCovResult result;
  auto fail = [&](Error e) {
    result.Err = NewInternalError(e, std::vector<std::string>{projectPath, result.LogOutput});
    return result;
  };
  executil::SandboxProfile profile;
  profile.Directory = projectPath;
  for (size_t i = 0; i < commands.size(); ++i) {
    executil::Command cmd;
    cmd.Cmd = commands[i];
    cmd.CombineOutput = true;
    cmd.Timeout = executil::NoTimeout;
    cmd.Context = ctx;
    auto run = executil::RunSandboxed(profile, cmd);
    // Appended before the error is looked at, so the output of a failing command reaches both the
    // check below and the returned error.
    if (run.Result) result.LogOutput += run.Result->StdOut;
    if (run.Err) {
      // Index 2 is the test command, so this number has to follow any change to the command list.
      // Exit status 1 is tolerated there only once the log shows that the report was generated.
      bool testsFailedWithReport = i == 2 && run.Err->Text().find("exit status 1") != std::string::npos &&
                                   result.LogOutput.find("Coverage report generated") != std::string::npos;
      if (!testsFailedWithReport) return fail(run.Err);
    }
  }
  auto parsed = ParseSimpleCovFromJSONFile(projectPath, projectPath + "coverage/coverage.json");
  if (parsed.Err) return fail(parsed.Err);
  result.Data = std::move(parsed.Data);
  return result;
}

}  // namespace kelvatrix::language::ruby::execute
