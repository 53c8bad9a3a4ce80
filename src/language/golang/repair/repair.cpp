/*
 * Drives the repair rules over the Go packages of a directory. ApplyRules loads them once, has
 * Apply run each rule in turn over each package, then sends the edits of all files to the helper
 * as one request. The file list, the problem counts and the helper's outputs share one index,
 * which also ties each script step to its file. An error ends the run with no repaired files,
 * though problems gathered earlier may remain.
 */
#include "language/golang/repair/repair.h"

#include <filesystem>

#include "fmt/sprintf.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"
#include "reflect/record.h"

namespace kelvatrix::language::golang::repair {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPkg = "kelvatrix/language/golang/repair";

struct PathFailure {
  std::string Failure, Path;
  static const reflect::Type* ReflectType();
};

struct RelativeFailure {
  std::string Failure, Directory, Path;
  static const reflect::Type* ReflectType();
};

const reflect::Type* PathFailure::ReflectType() {
  // A function-local static is built on the first call and shared by later ones.
  static const reflect::Type* t = reflect::RecordBuilder<PathFailure>(kPkg, "PathFailure")
                                      .Field<&PathFailure::Failure>("Failure")
                                      .Field<&PathFailure::Path>("Path")
                                      .Build();
  return t;
}

const reflect::Type* RelativeFailure::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<RelativeFailure>(kPkg, "RelativeFailure")
                                      .Field<&RelativeFailure::Failure>("Failure")
                                      .Field<&RelativeFailure::Directory>("Directory")
                                      .Field<&RelativeFailure::Path>("Path")
                                      .Build();
  return t;
}


}  // namespace

// Calls Initialize once, then NextFile for each file in each package pass, and walks the tree once
// per file pass. The NeedsPass methods may count their calls, as the fixed-pass ones do, so each
// loop round must ask exactly once.
std::pair<std::vector<Error>, Error> Apply(const std::string& dir, Rule& rule, Package& package) {
  std::vector<Error> problems;
  rule.Initialize(package);
  while (rule.NeedsPassPackage()) {
    for (FileEdits& file : package.Files) {
      rule.NextFile(file);
      // Files outside the directory, such as the test main in go's cache, still reach NextFile but
      // are never walked.
      if (!osutils::IsBelow(file.Name(), dir)) continue;
      while (rule.NeedsPassFile()) {
        file.Traverse(
            [&](const ast::Node& n, const ast::Node* parent) {
              Cursor c{n, parent, file};
              return rule.Pre(c);
            },
            [&](const ast::Node& n, const ast::Node* parent) {
              Cursor c{n, parent, file};
              return rule.Post(c);
            });
        // Problems() empties the rule's list, so it is drained after each pass, and before the
        // error check so that a failing pass still hands over what it found.
        for (auto& p : rule.Problems()) problems.push_back(std::move(p));
        if (Error err = rule.Err()) {
          return {problems, NewInternalError(NewError(fmt::Sprintf("applying repair rule %q to %q failed", rule.Name(), file.Name())),
                                             err)};
        }
      }
    }
  }
  return {problems, nullptr};
}

RepairResult ApplyRules(std::vector<std::unique_ptr<Rule>>& rules, const std::string& packagePath,
                        const ast::GoHelper& helper) {
  RepairResult r;
  std::error_code ec;
  fs::path abs = fs::absolute(packagePath, ec);
  if (ec) {
    r.Err = NewInternalError(NewError("unable to compute absolute path"), PathFailure{ec.message(), packagePath});
    return r;
  }
  std::string dir = abs.lexically_normal().string();
  // lexically_normal keeps a trailing slash: "/a/./b/" becomes "/a/b/" and is cut to "/a/b". The
  // root "/" stays whole.
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();

  // This result must outlive the packages below, because each FileEdits keeps a reference to its
  // loaded file.
  ast::PackagesResult loaded = helper.Packages(dir);
  if (loaded.Err) {
    r.Err = NewInternalError(loaded.Err, dir);
    return r;
  }
  if (loaded.LoadError) {
    r.Err = NewInternalError(NewError(loaded.LoadError->Text), dir);
    return r;
  }

  // The rules of every package first, then one edit request prints all files.
  std::vector<Package> packages(loaded.Packages.size());
  std::vector<std::string> files;
  std::vector<ast::EditStep> script;
  // Per file to print: how many problems there were when its package's rules ended.
  std::vector<std::size_t> problemsBefore;
  for (std::size_t i = 0; i < loaded.Packages.size(); ++i) {
    Package& p = packages[i];
    p.Loaded = &loaded.Packages[i];
    for (const auto& f : p.Loaded->Files) {
      // A file without a tree has nothing to walk or index, so it is left out of the repair.
      if (f.Tree && f.Tree->Root()) p.Files.emplace_back(f);
    }
    for (auto& rule : rules) {
      auto [problems, err] = Apply(dir, *rule, p);
      if (err) {
        // This rule's problems for the package are dropped here; those of earlier rules and
        // packages stay.
        r.Err = err;
        return r;
      }
      for (auto& e : problems) r.Problems.push_back(std::move(e));
    }
    for (const FileEdits& f : p.Files) {
      if (!osutils::IsBelow(f.Name(), dir)) continue;
      // files.size() is the index this file is about to get, so the script must be taken before
      // the push_back.
      auto steps = f.Script(static_cast<std::int64_t>(files.size()));
      script.insert(script.end(), steps.begin(), steps.end());
      files.push_back(f.Name());
      problemsBefore.push_back(r.Problems.size());
    }
  }
  // With no file below the directory the helper is not asked, and the result is empty without an
  // error.
  if (files.empty()) return r;

  ast::EditResult edited = helper.Edit(files, script);
  // The loop below indexes Outputs by file, so a differing count, say 2 outputs for 3 files, has
  // to become an error first.
  if (!edited.Err && edited.EditError.empty() && edited.Outputs.size() != files.size()) {
    edited.EditError = "the helper printed " + std::to_string(edited.Outputs.size()) + " files of " +
                       std::to_string(files.size());
  }
  if (edited.Err || !edited.EditError.empty()) {
    r.Err = edited.Err ? edited.Err : NewInternalError(NewError(edited.EditError), dir);
    return r;
  }
  std::map<std::string, std::string> out;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& o = edited.Outputs[i];
    Error err;
    if (!o.PrintError.empty()) {
      err = NewInternalError(NewError(o.PrintError), files[i]);
    } else if (!o.FormatError.empty()) {
      // A format error also carries the unformatted print, so the source that would not format can
      // be seen.
      err = NewCompoundError(NewError("unable to format source code"), o.Printed, NewError(o.FormatError));
    }
    std::string rel = fs::path(files[i]).lexically_relative(dir).string();
    // lexically_relative gives "c.go" for "/a/b/c.go" under "/a/b", an empty path when there is no
    // relative form, and a leading ".." for a file outside.
    if (!err && (rel.empty() || rel.starts_with(".."))) {
      err = NewInternalError(NewError("unable to compute relative path"),
                             RelativeFailure{"not below the directory", dir, files[i]});
    }
    if (err) {
      // Drops the problems of later packages. If the first package ended at 2 problems and the
      // second at 5, a failure in a file of the first keeps 2.
      r.Problems.resize(problemsBefore[i]);
      r.Err = err;
      return r;
    }
    out[rel] = o.Output;  // a later package's text replaces an earlier one's
  }
  // The map is handed over only after the last file succeeded, so a failure never leaves a partial
  // set.
  r.RepairedFiles = std::move(out);
  return r;
}

}  // namespace kelvatrix::language::golang::repair
