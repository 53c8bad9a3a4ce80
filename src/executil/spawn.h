#pragma once
// Starting a child without copying this process's memory (clone with CLONE_VM and
// CLONE_VFORK): own process group, parent-death signal, only fds 0-2 inherited,
// default signal mask and SIGPIPE disposition.

#include <sys/types.h>

#include <string>
#include <vector>

#include "model/errors/error.h"

namespace kelvatrix::executil {

struct SpawnRequest {
  std::string Path;                // the program to execute
  std::vector<std::string> Argv;   // argv[0] included
  std::vector<std::string> Envp;   // "KEY=value" entries
  std::string Directory;           // empty: stay in the current directory
  int Stdio[3] = {-1, -1, -1};     // descriptors that become 0, 1 and 2
};

struct SpawnResult {
  pid_t Pid = -1;
  Error Err;
};

/// Starts the child; it leads a process group of its own (group id = Pid) and gets
/// SIGTERM when the calling thread dies. A failure of chdir or exec is returned as
/// the error, with the child already reaped.
SpawnResult Spawn(const SpawnRequest& req);

}  // namespace kelvatrix::executil
