/*
 * Keeps the providers in one map that is created on first use and never destroyed; it has no lock
 * of its own.
 */
#include "llm/provider/provider.h"

#include "model/errors/panic.h"

namespace kelvatrix::llm::provider {

namespace {

std::map<std::string, std::shared_ptr<Provider>>& Registry() {
  static auto* registry = new std::map<std::string, std::shared_ptr<Provider>>();
  return *registry;
}

}  // namespace

const std::map<std::string, std::shared_ptr<Provider>>& Providers() { return Registry(); }

void Register(std::shared_ptr<Provider> provider) {
  std::string id = provider->ID();
  // Checked before the insert, so an existing entry is never replaced.
  if (Registry().count(id)) PanicWith(id + ": provider was already registered");
  Registry()[id] = std::move(provider);
}

}  // namespace kelvatrix::llm::provider
