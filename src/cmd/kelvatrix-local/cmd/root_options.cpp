/*
 * Declares the root command's option records and turns the share path the user gave into a
 * directory that exists and passes an ownership check. ParseArgs hands the option to
 * ValidateSharedPath, which makes a relative path absolute or derives one from HOME, creates it
 * and then checks owner and mode. The settled path goes back into the options before the cache
 * path is derived from it, so code that needs either field has to run after ParseArgs.
 */
#include "cmd/kelvatrix-local/cmd/root_options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "executil/os_error.h"
#include "fmt/sprintf.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

// The user's configuration directory: ".config" in the home directory (the start-up
// whitelist removes every other setting of it).
ValidateSharedPathResult UserConfigDirectory() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    return {"", NewError("neither $XDG_CONFIG_HOME nor $HOME are defined: set HOME, or give --share-path a "
                         "directory for kelvatrix's assets and caches")};
  }
  return {osutils::JoinPath(home, ".config"), nullptr};
}

// Uses stat, so a symbolic link is judged by the directory it points to. The owner must be the
// effective user, and neither write bit of group or others may be set: mode 0755 passes, while
// 0775 leaves 0020 after the mask and is refused.
Error CheckOwnership(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    return NewInternalError(executil::NewOsError("stat", dir, errno), dir);
  }
  if (!S_ISDIR(st.st_mode)) return NewInternalError(NewError("not a directory"), dir);
  if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return NewInternalError(
        NewError("share directory " + dir + " must be owned by the current user and not writable by group or others"),
        dir);
  }
  return nullptr;
}

}  // namespace

// The record is built on the first call and the same pointer is returned afterwards. The default
// of 1024 lives in this record; the member itself starts at 0, which the description defines as no
// limit.
const reflect::Type* PerformanceOptions::ReflectType() {
  static const reflect::Type* t =
      frame::CommandRecordBuilder<PerformanceOptions>(kPackage, "PerformanceOptions")
          .Field<&PerformanceOptions::MemoryLimitInMiB>(
              "MemoryLimitInMiB",
              {.option = "memory-limit",
               .env = "KELVATRIX_MEMORY_LIMIT",
               .defaultValue = "1024",
               .description = "Stop analysis if memory usage exceeds the given number of mebibytes. Zero means no limit."})
          .Build();
  return t;
}

const reflect::Type* Options::ReflectType() {
  static const reflect::Type* t =
      frame::CommandRecordBuilder<Options>(kPackage, "Options")
          .Field<&Options::GeneralOptions>("GeneralOptions", {.embedded = true})
          .Field<&Options::CachePath>("CachePath", {.option = "cache-path",
                                                    .env = "KELVATRIX_CACHE_PATH",
                                                    .description = "The path of the dependency caches."})
          .Field<&Options::LogPath>("LogPath", {.option = "log-path",
                                                .env = "KELVATRIX_LOG_PATH",
                                                .description = "The file path to write logs to instead of printing them."})
          .Field<&Options::KelvatrixSharePath>(
              "KelvatrixSharePath",
              {.option = "share-path",
               .env = "KELVATRIX_SHARE_PATH",
               .description = "Optional path to the share directory of the Kelvatrix binary to store assets, caches and "
                              "configurations."})
          .Field<&Options::PerformanceOptions>("PerformanceOptions", {}, {.group = "Performance Options"})
          .Build();
  return t;
}

ValidateSharedPathResult ValidateSharedPath(const std::string& path) {
  std::string dir = path;
  if (!dir.empty() && dir[0] != '/') {
    // The installed solver is looked up through PATH, which refuses relative entries.
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return {"", NewInternalError(executil::NewOsError("getwd", "", errno), dir)};
    // Joining and normalising work on the text alone: "../share/" in /a/b becomes /a/b/../share/,
    // then /a/share/, and the slash left at the end is dropped.
    dir = (std::filesystem::path(cwd) / dir).lexically_normal().string();
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  }
  if (dir.empty()) {
    ValidateSharedPathResult config = UserConfigDirectory();
    if (config.Err) return config;
    dir = osutils::JoinPath(config.Path, "kelvatrix");
  }
  if (Error err = osutils::MakeDirectories(dir, 0700)) {
    // Mostly a read-only or missing home: one line that says what to do.
    return {"", NewError(fmt::Sprintf("cannot create the share directory %q: %s; make its parent writable, or give "
                                      "--share-path a writable directory",
                                      dir, err->Text()))};
  }
  // Checked after the creation, so that stat finds a new directory too, and one that was there
  // before is judged by its present owner and mode.
  if (Error err = CheckOwnership(dir)) return {"", err};
  return {dir, nullptr};
}

// The share path is settled first because the cache default is built from it: with neither option
// set and HOME=/home/u, the share path is /home/u/.config/kelvatrix and the cache path
// /home/u/.config/kelvatrix/install/build/cache. A cache path that was given stays as it is,
// without the absolute-path step or the ownership check.
Error Options::ParseArgs(frame::Parser&, const std::vector<std::string>&) {
  ValidateSharedPathResult share = ValidateSharedPath(KelvatrixSharePath);
  if (share.Err) return share.Err;
  KelvatrixSharePath = share.Path;
  if (CachePath.empty()) {
    CachePath = osutils::JoinPath(osutils::JoinPath(osutils::JoinPath(KelvatrixSharePath, "install"), "build"), "cache");
  }
  return nullptr;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
