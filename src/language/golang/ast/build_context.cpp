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
  if (context.Helper) return {context.Helper, nullptr};
  return DefaultGoHelper();
}

}  // namespace kelvatrix::language::golang::ast
