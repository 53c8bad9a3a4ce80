// libFuzzer entry over the reader of a project's settings file.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "model/config/settings_file.h"

// Each input replaces the whole settings file, since "wb" truncates it, and is then loaded from
// disk.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Set up once per process; the process id in the name keeps parallel runs from overwriting each
  // other's file.
  static const std::string dir = [] {
    std::string d = "/tmp/kvx-fuzz-settings-" + std::to_string(::getpid());
    ::mkdir(d.c_str(), 0700);
    ::mkdir((d + "/.kelvatrix").c_str(), 0700);
    return d;
  }();
  if (FILE* f = std::fopen((dir + "/.kelvatrix/settings.json").c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  (void)kelvatrix::model::config::ConfigurationLayerFromSettings(dir);
  return 0;
}
