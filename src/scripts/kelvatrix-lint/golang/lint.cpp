#include "bytesutil/words.h"
#include "scripts/kelvatrix-lint/golang/lint.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include "fmt/sprintf.h"
#include "scripts/kelvatrix-lint/golang/comment_text.h"
#include "scripts/kelvatrix-lint/golang/patterns.h"
#include "scripts/kelvatrix-lint/golang/rules.h"
#include "scripts/kelvatrix-lint/golang/task_pool.h"
#include "scripts/kelvatrix-lint/golang/walker.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

constexpr std::string_view kCgoGenerated = "Created by cgo - DO NOT EDIT\n";

void EchoExpansion(const std::string& captured) {
  std::size_t start = 0;
  while (start <= captured.size()) {
    std::size_t nl = captured.find('\n', start);
    if (nl == std::string::npos) nl = captured.size();
    std::string line = bytesutil::TrimSpace(std::string_view(captured).substr(start, nl - start));
    if (!line.empty() && line.find("warning: ignoring symlink") == std::string::npos) std::cout << line << "\n";
    start = nl + 1;
  }
  std::cout.flush();
}

// The loader's own failure for packages with errors: their paths (sorted, so
// that the text does not change between runs), at most three of them.
Error LoadFailure(const ast::LintLoadResult& r) {
  if (r.LoadError) return NewError(r.LoadError->Text);
  std::vector<std::string> failed;
  for (const auto& ie : r.ImportErrors) failed.push_back(ie.Path);
  for (const auto& p : r.Packages) {
    if (!p.Errors.empty()) failed.push_back(p.Path);
  }
  if (failed.empty()) return nullptr;
  std::sort(failed.begin(), failed.end());
  std::string more;
  if (failed.size() > 3) {
    more = fmt::Sprintf(" and %d more", static_cast<Int>(failed.size() - 3));
    failed.resize(3);
  }
  std::string list;
  for (const auto& f : failed) list += (list.empty() ? "" : ", ") + f;
  return NewError(fmt::Sprintf("couldn't load packages due to errors: %s%s", list, more));
}

// The helper gives the linted packages first, in their order: the loader's own
// (external tests) as it made them, then the requested ones by path.
Program MakeProgram(ast::LintLoadResult& r, std::shared_ptr<const ast::GoHelper> helper) {
  Program prog;
  prog.GOROOT = std::move(r.GOROOT);
  prog.Types = std::move(r.Types);
  prog.Helper = std::move(helper);
  auto& ps = r.Packages;
  auto linted = std::stable_partition(ps.begin(), ps.end(), [](const ast::LoadedPackage& p) { return p.Initial; });
  prog.Linted = static_cast<std::size_t>(linted - ps.begin());
  prog.Packages = std::move(ps);
  return prog;
}

// Parses the source a cgo-generated file was made from.
std::pair<std::shared_ptr<ast::File>, Error> ParseCgoSource(const Program& program, const std::string& name) {
  std::shared_ptr<const ast::GoHelper> helper = program.Helper;
  if (!helper) {
    auto [found, err] = ast::DefaultGoHelper();
    if (err) return {nullptr, err};
    helper = found;
  }
  ast::ParseResult parsed = helper->Parse({name});
  if (parsed.Err) return {nullptr, parsed.Err};
  if (parsed.Files.size() != 1) return {nullptr, NewError("parsing " + name + " gave no file")};
  auto file = parsed.Files[0];
  const auto& errs = file->Errors();
  if (!errs.empty()) {
    std::string text = errs[0].Text;
    if (errs.size() > 1) text += fmt::Sprintf(" (and %d more errors)", static_cast<Int>(errs.size() - 1));
    return {nullptr, NewError(text)};
  }
  if (file->Root() == nullptr) return {nullptr, NewError("parsing " + name + " gave no syntax tree")};
  return {file, nullptr};
}

// The file tasks of `lint`, one package after another on one pool.
class PackageLinter {
 public:
  PackageLinter(std::span<const RuleEntry> ruleList, const Settings& settings, std::size_t workers)
      : rules_(ruleList),
        settings_(settings),
        patterns_(InitRules(settings)),
        pool_(std::clamp<std::size_t>(workers ? workers : std::thread::hardware_concurrency(), 1,
                                      ruleList.empty() ? 1 : ruleList.size())) {}

  // Appends the package's findings; a rule's error ends the run, a crash is
  // thrown again here.
  Error Lint(const Program& program, const ast::LoadedPackage& pkg, std::vector<problem::Problem>* out) {
    for (const auto& shared : pkg.Files) {
      std::shared_ptr<const ast::File> file = shared;
      if (!file || !file->Root()) continue;
      const ast::Node& root = *file->Root();
      ast::Position clause = file->PositionOf(root.Number(ast::Field::File_Package));
      if (clause.Filename.ends_with("/C")) continue;
      const auto& groups = root.Children(ast::Field::File_Comments);
      if (!groups.empty() && groups[0] && CommentGroupText(*file, *groups[0]) == kCgoGenerated) {
        auto [source, err] = ParseCgoSource(program, clause.Filename);
        if (err) return err;
        file = source;
      }
      if (Error err = LintFile(program, pkg, *file, out)) return err;
    }
    return nullptr;
  }

 private:
  Error LintFile(const Program& program, const ast::LoadedPackage& pkg, const ast::File& file,
                 std::vector<problem::Problem>* out) {
    std::vector<Findings> findings(rules_.size());
    std::vector<std::exception_ptr> crashes(rules_.size());
    std::vector<std::function<void()>> tasks;
    tasks.reserve(rules_.size());
    for (std::size_t i = 0; i < rules_.size(); ++i) {
      tasks.emplace_back([&, i] {
        try {
          Pass pass{program, pkg, file, patterns_, settings_, findings[i]};
          walker(pass, rules_[i].Fn).Visit(*file.Root());
        } catch (...) {
          crashes[i] = std::current_exception();
        }
      });
    }
    pool_.RunAll(tasks);
    for (std::size_t i = 0; i < rules_.size(); ++i) {
      if (crashes[i]) std::rethrow_exception(crashes[i]);
    }
    for (auto& f : findings) {
      if (f.Err) return f.Err;
    }
    for (auto& f : findings) std::move(f.Problems.begin(), f.Problems.end(), std::back_inserter(*out));
    return nullptr;
  }

  std::span<const RuleEntry> rules_;
  const Settings& settings_;
  Patterns patterns_;
  TaskPool pool_;
};

// The helper and request of a lint load.
struct LoadStart {
  std::shared_ptr<const ast::GoHelper> Helper;
  ast::LintLoadRequest Request;
  Error Err;
};

LoadStart StartLoad(const ast::BuildContext* context, const std::vector<std::string>& packages,
                    const std::vector<std::string>& tags) {
  // A copy: the tags of one call must not stay in the caller's context.
  ast::BuildContext ctx = context ? *context : buildContext();
  ctx.BuildTags.insert(ctx.BuildTags.end(), tags.begin(), tags.end());
  LoadStart s;
  auto [helper, herr] = ast::HelperOf(ctx);
  if ((s.Err = herr)) return s;
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  s.Helper = helper;
  s.Request = ast::LintLoadRequest{ctx.GOPATH, ctx.GOROOT, cwd, packages, ctx.BuildTags};
  return s;
}

// The echo of a finished load and its failure, if any.
Error FinishLoad(const ast::LintLoadResult& loaded) {
  if (loaded.Err) return loaded.Err;
  EchoExpansion(loaded.Expansion);
  for (const auto& e : loaded.Reported) std::cerr << e.Text << "\n";
  std::cerr.flush();
  return LoadFailure(loaded);
}

}  // namespace

const ast::BuildContext& buildContext() {
  static const ast::BuildContext context{};
  return context;
}

LintResult lintPackage(const Program& program, const ast::LoadedPackage& pkg, std::span<const RuleEntry> ruleList,
                       const Settings& settings, std::size_t workers) {
  PackageLinter linter(ruleList, settings, workers);
  LintResult result;
  if (Error err = linter.Lint(program, pkg, &result.Problems)) return LintResult{{}, err};
  return result;
}

LintResult lint(const Program& program, std::span<const RuleEntry> ruleList, const Settings& settings,
               std::size_t workers) {
  PackageLinter linter(ruleList, settings, workers);
  LintResult result;
  for (const ast::LoadedPackage& pkg : program.LintedPackages()) {
    if (Error err = linter.Lint(program, pkg, &result.Problems)) return LintResult{{}, err};
  }
  return result;
}

ProgramResult LoadProgram(const ast::BuildContext* context, const std::vector<std::string>& packages,
                          const std::vector<std::string>& tags) {
  ProgramResult r;
  LoadStart start = StartLoad(context, packages, tags);
  if ((r.Err = start.Err)) return r;
  ast::LintLoadResult loaded = start.Helper->LintLoad(start.Request);
  if ((r.Err = FinishLoad(loaded))) return r;
  r.Prog = MakeProgram(loaded, start.Helper);
  return r;
}

LintResult LintStreamed(const ast::BuildContext* context, const std::vector<std::string>& packages,
                        const std::vector<std::string>& tags, std::span<const RuleEntry> ruleList,
                        const Settings& settings, const PackageObserver& observe) {
  LoadStart start = StartLoad(context, packages, tags);
  if (start.Err) return LintResult{{}, start.Err};
  PackageLinter linter(ruleList, settings, 0);
  Program prog;  // every package's file names; the linted one is the pass's
  prog.Helper = start.Helper;
  bool named = false;
  LintResult found;
  // Whether a rule's error or crash counts is known only once the whole load
  // is: a load that fails drops everything linted before.
  Error ruleErr;
  std::exception_ptr crash;
  auto onLinted = [&](const ast::LintLoadHead& head, const ast::LoadedPackage& pkg,
                      const std::shared_ptr<const ast::TypeTables>& types) -> Error {
    if (ruleErr || crash) return nullptr;
    if (!named) {
      prog.GOROOT = head.GOROOT;
      prog.Packages = head.Packages;
      named = true;
    }
    prog.Types = types;
    try {
      const std::size_t before = found.Problems.size();
      ruleErr = linter.Lint(prog, pkg, &found.Problems);
      if (observe && !ruleErr) observe(prog, pkg, std::span<const problem::Problem>(found.Problems).subspan(before));
    } catch (...) {
      crash = std::current_exception();
    }
    return nullptr;
  };
  ast::LintLoadResult loaded = start.Helper->LintLoad(start.Request, onLinted);
  if (Error err = FinishLoad(loaded)) return LintResult{{}, err};
  if (crash) std::rethrow_exception(crash);
  if (ruleErr) return LintResult{{}, ruleErr};
  return found;
}

LintResult LintPackages(const ast::BuildContext* context, const std::vector<std::string>& packages,
                        const std::vector<std::string>& tags, const Settings& settings) {
  return LintStreamed(context, packages, tags, rules(), settings);
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
