/*
 * Chooses the Go helper a load works with. One helper is shared by the whole process behind a
 * mutex and is looked for only when a caller needs it and none is set. HelperOf prefers the
 * context's own helper and copies it when the context asks for another file size limit.
 */
#include "language/golang/ast/build_context.h"

#include <mutex>

namespace kelvatrix::language::golang::ast {
namespace {

std::mutex helperMu;
std::shared_ptr<const GoHelper> helper;

}  // namespace

BuildContext DefaultBuildContext(std::string gopath) { return BuildContext{std::move(gopath), {}, nullptr}; }

std::pair<std::shared_ptr<const GoHelper>, Error> DefaultGoHelper() {
  std::lock_guard lock(helperMu);
  if (helper) return {helper, nullptr};
  // The search runs under the lock, so callers arriving together wait for one search. A failed
  // search stores nothing.
  auto [found, err] = GoHelper::Find("");
  if (err) return {nullptr, err};
  helper = std::move(found);
  return {helper, nullptr};
}

void SetDefaultGoHelper(std::shared_ptr<const GoHelper> h) {
  std::lock_guard lock(helperMu);
  helper = std::move(h);
}

std::pair<std::shared_ptr<const GoHelper>, Error> HelperOf(const BuildContext& context) {
  auto [h, err] = context.Helper ? std::pair{context.Helper, Error()} : DefaultGoHelper();
  if (err || context.MaxFileSize == 0 || h->MaxFileSize() == context.MaxFileSize) return {h, err};
  // A copy, so that the limit of one project never reaches the shared helper.
  auto limited = std::make_shared<GoHelper>(*h);
  limited->SetMaxFileSize(context.MaxFileSize);
  return {limited, nullptr};
}

}  // namespace kelvatrix::language::golang::ast
