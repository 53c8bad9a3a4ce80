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

}  // namespace

const ast::BuildContext& buildContext() {
  static const ast::BuildContext context{};
  return context;
}

LintResult lint(const Program& program, std::span<const RuleEntry> ruleList, const Settings& settings,
               std::size_t workers) {
  Patterns patterns = InitRules(settings);
  if (workers == 0) workers = std::thread::hardware_concurrency();
  TaskPool pool(std::clamp<std::size_t>(workers, 1, ruleList.size() ? ruleList.size() : 1));
  LintResult result;
  for (const ast::LoadedPackage& pkg : program.LintedPackages()) {
    for (const auto& shared : pkg.Files) {
      std::shared_ptr<const ast::File> file = shared;
      if (!file || !file->Root()) continue;
      const ast::Node& root = *file->Root();
      ast::Position clause = file->PositionOf(root.Number(ast::Field::File_Package));
      if (clause.Filename.ends_with("/C")) continue;
      const auto& groups = root.Children(ast::Field::File_Comments);
      if (!groups.empty() && groups[0] && CommentGroupText(*file, *groups[0]) == kCgoGenerated) {
        auto [source, err] = ParseCgoSource(program, clause.Filename);
        if (err) return LintResult{{}, err};
        file = source;
      }
      std::vector<Findings> findings(ruleList.size());
      std::vector<std::exception_ptr> crashes(ruleList.size());
      std::vector<std::function<void()>> tasks;
      tasks.reserve(ruleList.size());
      for (std::size_t i = 0; i < ruleList.size(); ++i) {
        tasks.emplace_back([&, i] {
          try {
            Pass pass{program, pkg, *file, patterns, settings, findings[i]};
            walker(pass, ruleList[i].Fn).Visit(*file->Root());
          } catch (...) {
            crashes[i] = std::current_exception();
          }
        });
      }
      pool.RunAll(tasks);
      for (std::size_t i = 0; i < ruleList.size(); ++i) {
        if (crashes[i]) std::rethrow_exception(crashes[i]);
      }
      for (auto& f : findings) {
        if (f.Err) return LintResult{{}, f.Err};
      }
      for (auto& f : findings) {
        std::move(f.Problems.begin(), f.Problems.end(), std::back_inserter(result.Problems));
      }
    }
  }
  return result;
}

ProgramResult LoadProgram(const ast::BuildContext* context, const std::vector<std::string>& packages,
                          const std::vector<std::string>& tags) {
  // A copy: the tags of one call must not stay in the caller's context.
  ast::BuildContext ctx = context ? *context : buildContext();
  ctx.BuildTags.insert(ctx.BuildTags.end(), tags.begin(), tags.end());
  ProgramResult r;
  auto [helper, herr] = ast::HelperOf(ctx);
  if ((r.Err = herr)) return r;
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  ast::LintLoadRequest req{ctx.GOPATH, ctx.GOROOT, cwd, packages, ctx.BuildTags};
  ast::LintLoadResult loaded = helper->LintLoad(req);
  if ((r.Err = loaded.Err)) return r;
  EchoExpansion(loaded.Expansion);
  for (const auto& e : loaded.Reported) std::cerr << e.Text << "\n";
  std::cerr.flush();
  if ((r.Err = LoadFailure(loaded))) return r;
  r.Prog = MakeProgram(loaded, helper);
  return r;
}

LintResult LintPackages(const ast::BuildContext* context, const std::vector<std::string>& packages,
                        const std::vector<std::string>& tags, const Settings& settings) {
  ProgramResult loaded = LoadProgram(context, packages, tags);
  if (loaded.Err) return LintResult{{}, loaded.Err};
  return lint(loaded.Prog, rules(), settings);
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
