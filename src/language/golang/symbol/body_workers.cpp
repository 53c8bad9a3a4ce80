// The body phase side by side: each file's bodies are translated by a worker with a
// clone of the scope, and what they give is recorded in file order afterwards, so
// that the translation is the one that a single thread gives.

#include <memory>
#include <mutex>
#include <vector>

#include "language/golang/symbol/transpiler.h"
#include "task/large_stack_workers.h"

namespace kelvatrix::language::golang::symbol {

namespace {

constexpr std::size_t kBodyWorkers = 8;

// Whether every position of the file lies in a file that the package's file set
// holds: without line directives they all lie in the file itself, which the
// signature phase entered. Other files may add names, whose numbers must follow the
// order of a single thread.
bool positionsInKnownFiles(const bodyJob& job, const std::string& dataOffsetPath) {
  const auto& goFile = job.File->GoFile;
  if (!goFile || !job.Package || !goFile->Lines().Infos().empty()) return false;
  std::string name = goFile->Name();
  if (!dataOffsetPath.empty() && name.rfind(dataOffsetPath, 0) == 0) name = name.substr(dataOffsetPath.size());
  return job.Package->FileSet.Find(name) != 0;
}

}  // namespace

struct Transpiler::BodyWorker {
  BodyWorker(const Transpiler& translation, bool addsFiles)
      : scope(translation.Base->Scope.Clone()), transpiler(translation, scope, addsFiles) {}
  mast::Scope scope;
  Transpiler transpiler;
};

Transpiler::Transpiler(const Transpiler& translation, mast::Scope& scope, bool addsFiles)
    : Base(translation.Base), Program(translation.Program), shared_(&translation), scope_(&scope),
      addsFiles_(addsFiles) {}

void Transpiler::translateFileBodies(bodyJob& job) {
  Package = job.Package;
  GoPackage = job.GoPackage;
  File = job.File->GoFile;
  auto& violations = Scope().Violations;
  const std::size_t before = violations.size();
  // Each file's functions run inside one level, as in the other phases.
  (void)Scope().Scoped([&]() -> Error {
    for (const auto& fd : job.File->FunctionDeclarations) job.Results.push_back(handleFuncDeclBodies(fd));
    return nullptr;
  });
  job.Violations.assign(violations.begin() + static_cast<std::ptrdiff_t>(before), violations.end());
  violations.resize(before);
  File = nullptr;
}

void Transpiler::translateBodies(std::vector<bodyJob>& jobs) {
  std::vector<bodyJob*> besides, after;
  for (auto& job : jobs) (positionsInKnownFiles(job, Base->DataOffsetPath) ? besides : after).push_back(&job);

  // A worker serves one file at a time and then the next; one that a crash left
  // behind is not used again (the crash ends the phase).
  std::mutex mu;
  std::vector<std::unique_ptr<BodyWorker>> idle;
  task::ForEachOnLargeStacks(besides.size(), task::WorkersForCores(kBodyWorkers), [&](std::size_t i) {
    std::unique_ptr<BodyWorker> worker;
    {
      std::lock_guard lock(mu);
      if (!idle.empty()) {
        worker = std::move(idle.back());
        idle.pop_back();
      }
    }
    if (!worker) worker = std::make_unique<BodyWorker>(*this, false);
    worker->transpiler.translateFileBodies(*besides[i]);
    std::lock_guard lock(mu);
    idle.push_back(std::move(worker));
  });
  if (after.empty()) return;
  // One worker on a large stack as well, so that no file's depth limit depends on
  // the thread that translates it.
  BodyWorker worker(*this, true);
  task::ForEachOnLargeStacks(after.size(), 1,
                             [&](std::size_t i) { worker.transpiler.translateFileBodies(*after[i]); });
}

}  // namespace kelvatrix::language::golang::symbol
