#include "executil/spawn.h"

#include "executil/os_error.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace kelvatrix::executil {

namespace {

// Everything the child needs, prepared by the parent: between clone and exec the
// child shares the parent's memory and may only make system calls.
struct ChildArgs {
  const char* path;
  char* const* argv;
  char* const* envp;
  const char* dir;
  int stdio[3];
  pid_t parent;
  // Written by the child when it fails before exec; read once the parent resumes.
  int failedErrno;
  int failedStage;  // 1 chdir, 2 exec, 3 set-up
};

// The kernel's own sigaction record (the C library's differs in layout).
struct KernelSigaction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)();
  std::uint64_t mask;
};

// The child makes raw system calls only: it runs on the parent's memory and thread
// state, where C library wrappers (and sanitizer interceptors) must not run.
long Sys(long nr, long a = 0, long b = 0, long c = 0, long d = 0) { return syscall(nr, a, b, c, d); }

[[noreturn]] void Fail(ChildArgs* a, int stage) {
  a->failedErrno = errno;
  a->failedStage = stage;
  for (;;) Sys(SYS_exit_group, 127);
}

int ChildMain(void* arg) {
  auto* a = static_cast<ChildArgs*>(arg);
  // All signals are blocked here (the parent blocked them before clone).
  if (Sys(SYS_setpgid, 0, 0) != 0) Fail(a, 3);
  if (Sys(SYS_prctl, PR_SET_PDEATHSIG, SIGTERM) != 0) Fail(a, 3);
  if (Sys(SYS_getppid) != a->parent) {
    for (;;) Sys(SYS_exit_group, 127);  // the parent died before prctl took hold
  }
  // Move the three descriptors out of the way first, so that one already at 0-2 is
  // not overwritten before it is copied; dup3 leaves the targets inheritable.
  long moved[3];
  for (int i = 0; i < 3; ++i) {
    moved[i] = Sys(SYS_fcntl, a->stdio[i], F_DUPFD_CLOEXEC, 3);
    if (moved[i] < 0) Fail(a, 3);
  }
  for (int i = 0; i < 3; ++i) {
    if (Sys(SYS_dup3, moved[i], i, 0) < 0) Fail(a, 3);
  }
  // Nothing else crosses exec, whatever a library opened without O_CLOEXEC.
  Sys(SYS_close_range, 3, ~0U, CLOSE_RANGE_CLOEXEC);
  if (a->dir != nullptr && Sys(SYS_chdir, reinterpret_cast<long>(a->dir)) != 0) Fail(a, 1);
  // Handlers of this program mean nothing in the child; SIGPIPE and SIGXFSZ, which the
  // program ignores, get their defaults back.
  for (int sig = 1; sig <= 64; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP) continue;
    KernelSigaction old{};
    if (Sys(SYS_rt_sigaction, sig, 0, reinterpret_cast<long>(&old), 8) != 0) continue;
    if (sig == SIGPIPE || sig == SIGXFSZ || (old.handler != SIG_DFL && old.handler != SIG_IGN)) {
      KernelSigaction dfl{};
      dfl.handler = SIG_DFL;
      Sys(SYS_rt_sigaction, sig, reinterpret_cast<long>(&dfl), 0, 8);
    }
  }
  std::uint64_t none = 0;
  Sys(SYS_rt_sigprocmask, SIG_SETMASK, reinterpret_cast<long>(&none), 0, 8);
  Sys(SYS_execve, reinterpret_cast<long>(a->path), reinterpret_cast<long>(a->argv), reinterpret_cast<long>(a->envp));
  Fail(a, 2);
}

std::vector<char*> Pointers(const std::vector<std::string>& v) {
  std::vector<char*> p;
  p.reserve(v.size() + 1);
  for (const auto& s : v) p.push_back(const_cast<char*>(s.c_str()));
  p.push_back(nullptr);
  return p;
}

}  // namespace

SpawnResult Spawn(const SpawnRequest& req) {
  std::vector<char*> argv = Pointers(req.Argv);
  std::vector<char*> envp = Pointers(req.Envp);
  ChildArgs args{};
  args.path = req.Path.c_str();
  args.argv = argv.data();
  args.envp = envp.data();
  args.dir = req.Directory.empty() ? nullptr : req.Directory.c_str();
  for (int i = 0; i < 3; ++i) args.stdio[i] = req.Stdio[i];
  args.parent = getpid();

  constexpr std::size_t kStack = 256 * 1024;
  void* stack = mmap(nullptr, kStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return {-1, NewOsError("fork/exec", req.Path, errno)};

  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  pid_t pid = clone(ChildMain, static_cast<char*>(stack) + kStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &args);
  int cloneErrno = errno;
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  munmap(stack, kStack);

  if (pid < 0) return {-1, NewOsError("fork/exec", req.Path, cloneErrno)};
  if (args.failedStage != 0) {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (args.failedStage == 1) return {-1, NewOsError("chdir", req.Directory, args.failedErrno)};
    return {-1, NewOsError("fork/exec", req.Path, args.failedErrno)};
  }
  return {pid, nullptr};
}

}  // namespace kelvatrix::executil
