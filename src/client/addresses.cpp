/*
 * Holds the service addresses in one process-wide object, starting from the build settings and
 * replaceable at run time. Getters and setters share one mutex, and getters return copies, so a
 * caller's string stays valid after a later change.
 */
#include "client/addresses.h"

#include <cstdlib>
#include <mutex>

#ifndef KELVATRIX_API_URL
#define KELVATRIX_API_URL ""
#endif
#ifndef KELVATRIX_OPENROUTER_URL
#define KELVATRIX_OPENROUTER_URL ""
#endif

namespace kelvatrix::client {

namespace {

struct Addresses {
  std::mutex mu;
  std::string api = KELVATRIX_API_URL;
  std::string openRouter = KELVATRIX_OPENROUTER_URL;
};

Addresses& Get() {
  // Never deleted, so the mutex and strings outlive static destruction.
  static Addresses* a = new Addresses();  // read by background tasks until the end
  return *a;
}

}  // namespace

std::string APIServiceURL() {
  std::lock_guard lock(Get().mu);
  return Get().api;
}

void SetAPIServiceURL(std::string url) {
  std::lock_guard lock(Get().mu);
  Get().api = std::move(url);
}

std::string OpenRouterURL() {
  std::lock_guard lock(Get().mu);
  return Get().openRouter;
}

void SetOpenRouterURL(std::string url) {
  std::lock_guard lock(Get().mu);
  Get().openRouter = std::move(url);
}

// A variable that is set but empty still counts, and clears the built-in address.
void ReadAddressOverrides() {
  if (const char* api = std::getenv("KELVATRIX_API_URL")) SetAPIServiceURL(api);
  if (const char* openRouter = std::getenv("KELVATRIX_OPENROUTER_URL")) SetOpenRouterURL(openRouter);
}

}  // namespace kelvatrix::client
