/*
 * Keeps one process-wide repository address behind a mutex, preset by a build macro and
 * replaceable at run time.
 */
#include "language/java/build/maven/snapshot_repository.h"

#include <mutex>

#ifndef KELVATRIX_MAVEN_SNAPSHOT_REPOSITORY_URL
#define KELVATRIX_MAVEN_SNAPSHOT_REPOSITORY_URL ""
#endif

namespace kelvatrix::language::java::build::maven {

namespace {

struct Address {
  std::mutex mu;
  std::string url = KELVATRIX_MAVEN_SNAPSHOT_REPOSITORY_URL;
};

Address& Get() {
  static Address* a = new Address();  // read by tasks until the end
  return *a;
}

}  // namespace

std::string SnapshotRepository() {
  // The copy is made while the lock is held, so a later change cannot touch the string a caller
  // received.
  std::lock_guard lock(Get().mu);
  return Get().url;
}

void SetSnapshotRepository(std::string url) {
  std::lock_guard lock(Get().mu);
  Get().url = std::move(url);
}

}  // namespace kelvatrix::language::java::build::maven
