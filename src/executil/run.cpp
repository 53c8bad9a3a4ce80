#include "executil/run.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

#include "executil/exit_error.h"
#include "executil/look_path.h"
#include "executil/os_error.h"
#include "executil/sigpipe.h"
#include "executil/spawn.h"
#include "model/errors/compound_error.h"

extern char** environ;

namespace kelvatrix::executil {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<std::int64_t> defaultTimeoutNs{DefaultExecTimeout.count()};

// After the kill at the end of the context, output still in the pipes is read for
// at most this long: a process that left the group may hold a pipe open forever.
constexpr auto kDrainAfterKill = std::chrono::seconds(1);
// After the child exits, output is read on while its group holds another process;
// once it holds none, a process that left the group may still hold a pipe, so
// reading stops after this grace.
constexpr auto kGraceAfterExit = std::chrono::milliseconds(200);

// Whether a process other than `leader` (exited, not yet reaped) is in its group;
// true when that cannot be told.
bool GroupHoldsOthers(pid_t leader) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return true;
  bool found = false;
  while (dirent* e = ::readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    if (end == e->d_name || *end != '\0' || pid == leader) continue;
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (name) state ppid pgrp ...": the name may hold spaces and parentheses.
    std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0, pgrp = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %ld %ld", &state, &ppid, &pgrp) == 3 && pgrp == leader) {
      found = true;
      break;
    }
  }
  ::closedir(proc);
  return found;
}
constexpr std::size_t kChunk = 64 * 1024;

// An owned descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      Reset();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  ~Fd() { Reset(); }
  int Get() const { return fd_; }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read, write;
};

bool MakePipe(Pipe& p, Error& err) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    err = NewOsError("pipe", "", errno);
    return false;
  }
  p.read = Fd(fds[0]);
  p.write = Fd(fds[1]);
  return true;
}

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// One output stream of the child being read: into a capture buffer and/or
// forwarded to one of this program's descriptors.
struct Sink {
  Fd fd;
  std::string* capture = nullptr;
  int forward = -1;
  const std::function<void(std::string_view)>* consume = nullptr;  // instead of `capture`
};

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t k = ::write(fd, p, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

std::string Getenv(const char* key) {
  const char* v = std::getenv(key);
  return v ? v : "";
}

std::vector<std::string> ChildEnvironment(const Command& cmd) {
  std::vector<std::string> env;
  if (cmd.EnvPassThrough) {
    for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
    return env;
  }
  if (!cmd.Env.contains("HOME")) env.push_back("HOME=" + Getenv("HOME"));
  if (!cmd.Env.contains("PATH")) env.push_back("PATH=" + Getenv("PATH"));
  env.emplace_back("LIBC_FATAL_STDERR_=1");
  for (const auto& [k, v] : cmd.Env) env.push_back(k + "=" + v);
  return env;
}

// A descriptor that stands for one of this program's standard streams in the child,
// or /dev/null when that stream is closed.
int OwnStream(int fd, int devnull) { return ::fcntl(fd, F_GETFD) >= 0 ? fd : devnull; }

std::chrono::nanoseconds ToDuration(const timeval& tv) {
  return std::chrono::seconds(tv.tv_sec) + std::chrono::microseconds(tv.tv_usec);
}

int PollTimeoutMs(Clock::duration left) {
  if (left <= Clock::duration::zero()) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::min<long long>(ms, 1 << 30));
}

// The child's run after the start: feeds its input, reads its output, watches the
// context and the child's end. The child is not reaped here, so its process group
// id stays reserved for it and killing the group can hit no other process.
class Watch {
 public:
  Watch(pid_t pid, task::Context ctx) : pid_(pid), ctx_(std::move(ctx)) {
    pidfd_ = Fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  }

  Fd input;                          // write end of the child's stdin pipe
  std::shared_ptr<Reader> reader;    // feeds `input`
  std::vector<Sink> sinks;
  std::size_t maxCapture = DefaultMaxCapturedOutput;
  std::chrono::nanoseconds drainAfterExit{0};

  void Loop() {
    const int ctxFd = ctx_.Fd();
    const auto deadline = ctx_.Deadline();
    for (;;) {
      if (exited_) input.Reset();
      if (exited_ && !AnyOpen()) return;
      const auto now = Clock::now();
      const bool drained = drainAfterExit > std::chrono::nanoseconds::zero() && now - exitedAt_ >= drainAfterExit;
      if (exited_ && !killed_ && drained) {
        // Unreaped, the child keeps the group's id reserved, so this hits only its group.
        ::killpg(pid_, SIGKILL);
      }
      if (exited_ && !killed_ && now - exitedAt_ >= kGraceAfterExit && (drained || !GroupHoldsOthers(pid_))) {
        for (auto& s : sinks) {
          // What is in the pipe already is kept; a writer outside the group is not awaited.
          for (int k = 0; k < 64 && s.fd.Get() >= 0; ++k) {
            pollfd p{s.fd.Get(), POLLIN, 0};
            if (::poll(&p, 1, 0) <= 0) break;
            Drain(s);
          }
          s.fd.Reset();
        }
        return;
      }
      int timeout = -1;
      if (killed_) {
        auto left = killedAt_ + kDrainAfterKill - now;
        if (exited_ && left <= Clock::duration::zero()) {
          for (auto& s : sinks) s.fd.Reset();
          return;
        }
        timeout = exited_ ? PollTimeoutMs(left) : 50;
      } else if (deadline) {
        timeout = PollTimeoutMs(*deadline - now);
      }
      if (!exited_ && pidfd_.Get() < 0) timeout = timeout < 0 ? 10 : std::min(timeout, 10);
      if (exited_ && !killed_) timeout = timeout < 0 ? 50 : std::min(timeout, 50);

      std::vector<pollfd> pfds;
      auto add = [&](int fd, short events) {
        pfds.push_back(pollfd{fd, events, 0});
        return pfds.size() - 1;
      };
      std::size_t ctxIdx = !killed_ && ctxFd >= 0 ? add(ctxFd, POLLIN) : SIZE_MAX;
      std::size_t pidIdx = !exited_ && pidfd_.Get() >= 0 ? add(pidfd_.Get(), POLLIN) : SIZE_MAX;
      std::size_t inIdx = input.Get() >= 0 ? add(input.Get(), POLLOUT) : SIZE_MAX;
      std::vector<std::pair<std::size_t, Sink*>> sinkIdx;
      for (auto& s : sinks) {
        if (s.fd.Get() >= 0) sinkIdx.emplace_back(add(s.fd.Get(), POLLIN), &s);
      }
      int n = ::poll(pfds.data(), pfds.size(), timeout);
      if (n < 0 && errno != EINTR) {
        copyErr_ = copyErr_ ? copyErr_ : NewOsError("poll", "", errno);
        KillGroup();  // cannot watch the child any more
      }
      auto ready = [&](std::size_t i) { return i != SIZE_MAX && n > 0 && pfds[i].revents != 0; };

      if (!killed_ && (ready(ctxIdx) || ctx_.IsDone() || (deadline && Clock::now() >= *deadline))) KillGroup();
      if (ready(inIdx)) Feed();
      for (auto& [i, s] : sinkIdx) {
        if (ready(i)) Drain(*s);
      }
      if (!exited_ && (pidIdx == SIZE_MAX || ready(pidIdx) || n < 0)) CheckExited();
    }
  }

  // Reaps the child; returns its wait status and fills `usage`.
  int Reap(rusage& usage) {
    int status = 0;
    while (::wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    return status;
  }

  bool Killed() const { return killed_; }
  Error Report() const { return report_; }
  Error CopyError() const { return copyErr_; }

 private:
  bool AnyOpen() const {
    return std::any_of(sinks.begin(), sinks.end(), [](const Sink& s) { return s.fd.Get() >= 0; });
  }

  void KillGroup() {
    if (killed_) return;
    killed_ = true;
    killedAt_ = Clock::now();
    report_ = ErrExecTimeout;
    if (::killpg(pid_, SIGKILL) != 0) {
      report_ = NewCompoundError(ErrExecTimeout, nullptr,
                                 NewCompoundError(ErrFailedToSIGKILL, nullptr, NewOsError("kill", "", errno)));
    }
  }

  void CheckExited() {
    siginfo_t info{};
    if (::waitid(P_PID, pid_, &info, WEXITED | WNOWAIT | WNOHANG) == 0 && info.si_pid == pid_) {
      exited_ = true;
      exitedAt_ = Clock::now();
    }
  }

  void Feed() {
    if (pos_ == pending_.size() && !inputEof_) {
      pending_.resize(kChunk);
      ReadResult r = reader->Read(pending_.data(), pending_.size());
      pending_.resize(r.N);
      pos_ = 0;
      if (r.Err) {
        if (!copyErr_) copyErr_ = r.Err;
        inputEof_ = true;
      }
      if (r.Eof) inputEof_ = true;
    }
    while (pos_ < pending_.size()) {
      ssize_t k = ::write(input.Get(), pending_.data() + pos_, pending_.size() - pos_);
      if (k < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN) return;
        // EPIPE: the child stopped reading, which is its right.
        if (errno != EPIPE && !copyErr_) copyErr_ = NewOsError("write", "", errno);
        input.Reset();
        return;
      }
      pos_ += static_cast<std::size_t>(k);
    }
    if (inputEof_) input.Reset();
  }

  void Drain(Sink& s) {
    char buf[kChunk];
    ssize_t k = ::read(s.fd.Get(), buf, sizeof buf);
    if (k < 0) {
      if (errno == EINTR || errno == EAGAIN) return;
      if (!copyErr_) copyErr_ = NewOsError("read", "", errno);
      s.fd.Reset();
      return;
    }
    if (k == 0) {
      s.fd.Reset();
      return;
    }
    if (s.consume) {
      (*s.consume)(std::string_view(buf, static_cast<std::size_t>(k)));
    } else if (s.capture) {
      s.capture->append(buf, static_cast<std::size_t>(k));
      // Cut back to the tail once twice the limit is held, so cutting stays cheap.
      if (s.capture->size() > 2 * maxCapture && s.capture->size() > kChunk) {
        s.capture->erase(0, s.capture->size() - maxCapture);
      }
    }
    if (s.forward >= 0 && !WriteAll(s.forward, buf, static_cast<std::size_t>(k))) {
      if (!copyErr_) copyErr_ = NewOsError("write", "", errno);
      s.forward = -1;
    }
  }

  pid_t pid_;
  task::Context ctx_;
  Fd pidfd_;
  bool exited_ = false;
  Clock::time_point exitedAt_;
  bool killed_ = false;
  Clock::time_point killedAt_;
  Error report_;
  Error copyErr_;
  std::string pending_;
  std::size_t pos_ = 0;
  bool inputEof_ = false;
};

// Releases the run's own deadline on every way out.
struct Release {
  task::CancelFunc cancel;
  ~Release() {
    if (cancel) cancel();
  }
};

}  // namespace

std::chrono::nanoseconds SetDefaultExecTimeout(std::chrono::nanoseconds timeout) {
  return std::chrono::nanoseconds(defaultTimeoutNs.exchange(timeout.count()));
}

RunResult Run(Command& cmd) {
  static std::once_flag sigpipeOnce;
  std::call_once(sigpipeOnce, IgnoreSigpipe);  // a child closing its input must not end us
  if (cmd.Cmd.empty()) return {nullptr, ErrNoCmd};
  if (cmd.Started) return {nullptr, ErrCommandReused};
  cmd.Started = true;

  // Time limit.
  task::Context ctx = cmd.Context;
  auto timeout = cmd.Timeout;
  if (!ctx) {
    ctx = task::Background();
    if (timeout == std::chrono::nanoseconds::zero()) timeout = std::chrono::nanoseconds(defaultTimeoutNs.load());
  }
  Release release;
  if (timeout > std::chrono::nanoseconds::zero()) {
    auto c = task::WithTimeout(ctx, timeout);
    ctx = c.Ctx;
    release.cancel = c.Cancel;
  }
  cmd.Context = ctx;

  // Program, arguments, directory, environment.
  SpawnRequest req;
  req.Path = cmd.Cmd[0];
  if (req.Path.find('/') == std::string::npos) {
    LookPathResult lp = LookPath(req.Path, Getenv("PATH"), cmd.IgnoreDotError);
    if (lp.Err) return {nullptr, lp.Err};
    req.Path = lp.Path;
  }
  req.Argv = cmd.Cmd;
  req.Directory = cmd.Directory;
  req.Envp = ChildEnvironment(cmd);

  // Standard streams.
  Error err;
  Fd devnull(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (devnull.Get() < 0) return {nullptr, NewOsError("open /dev/null", "", errno)};
  auto result = std::make_shared<ExecutionResult>();
  Pipe in, out, errPipe;
  std::shared_ptr<Reader> reader = cmd.Input;
  req.Stdio[0] = devnull.Get();
  if (reader && reader->Fd() >= 0) {
    req.Stdio[0] = reader->Fd();
    reader = nullptr;
  } else if (reader) {
    if (!MakePipe(in, err)) return {nullptr, err};
    req.Stdio[0] = in.read.Get();
  }
  std::vector<Sink> sinks;
  auto capture = [&](Pipe& p, std::string* buf, int forward) {
    if (!MakePipe(p, err)) return false;
    sinks.push_back(Sink{Fd(), buf, forward});
    return true;
  };
  bool ok = true;
  if (cmd.CaptureAndOutput && cmd.CombineOutput) {
    ok = capture(out, &result->StdOut, 1);
    if (ok) req.Stdio[1] = req.Stdio[2] = out.write.Get();
  } else if (cmd.CaptureAndOutput) {
    ok = capture(out, &result->StdOut, 1) && capture(errPipe, &result->StdErr, 2);
    if (ok) req.Stdio[1] = out.write.Get(), req.Stdio[2] = errPipe.write.Get();
  } else if (cmd.CombineOutput) {
    ok = capture(out, &result->StdOut, -1);
    if (ok) req.Stdio[1] = req.Stdio[2] = out.write.Get();
  } else if (cmd.Capture) {
    ok = capture(out, &result->StdOut, -1) && capture(errPipe, &result->StdErr, -1);
    if (ok && cmd.OnStdout) sinks.front().consume = &cmd.OnStdout;
    if (ok) req.Stdio[1] = out.write.Get(), req.Stdio[2] = errPipe.write.Get();
  } else {
    req.Stdio[1] = OwnStream(1, devnull.Get());
    req.Stdio[2] = OwnStream(2, devnull.Get());
  }
  if (!ok) return {nullptr, err};

  // Start.
  const auto start = Clock::now();
  SpawnResult spawned = Spawn(req);
  if (spawned.Err) return {nullptr, spawned.Err};
  in.read.Reset();
  out.write.Reset();
  errPipe.write.Reset();
  devnull.Reset();

  Watch watch(spawned.Pid, ctx);
  if (reader) {
    SetNonBlocking(in.write.Get());
    watch.input = std::move(in.write);
    watch.reader = reader;
  }
  std::size_t next = 0;
  for (Pipe* p : {&out, &errPipe}) {
    if (p->read.Get() < 0) continue;
    SetNonBlocking(p->read.Get());
    sinks[next++].fd = std::move(p->read);
  }
  watch.sinks = std::move(sinks);
  watch.maxCapture = cmd.MaxCapturedOutput;
  watch.drainAfterExit = cmd.DrainAfterExit;
  watch.Loop();
  for (std::string* s : {&result->StdOut, &result->StdErr}) {
    if (s->size() > cmd.MaxCapturedOutput) s->erase(0, s->size() - cmd.MaxCapturedOutput);
  }
  rusage usage{};
  int status = watch.Reap(usage);
  const auto end = Clock::now();

  // Result and error.
  Error waitErr = NewExitError(status);
  result->ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (waitErr && cmd.IgnoreExitError) {
    waitErr = nullptr;
  } else if (!waitErr) {
    waitErr = watch.CopyError();
  }
  Error runErr = waitErr;
  if (watch.Killed()) runErr = waitErr ? NewCompoundError(watch.Report(), nullptr, waitErr) : watch.Report();
  if (cmd.CollectResourceUsage) {
    result->ResourceUsage = ResourceUsage{std::chrono::duration_cast<std::chrono::nanoseconds>(end - start),
                                          ToDuration(usage.ru_utime), ToDuration(usage.ru_stime),
                                          static_cast<std::int64_t>(usage.ru_maxrss)};
  }
  return {result, runErr};
}

BufferResult RunToBuffer(const std::vector<std::string>& commandLine) {
  Command cmd;
  cmd.Cmd = commandLine;
  cmd.CombineOutput = true;
  RunResult r = Run(cmd);
  if (!r.Result) return {"", 0, r.Err};
  return {r.Result->StdOut, r.Result->ExitStatus, r.Err};
}

RunResult RunSandboxed(const SandboxProfile& profile, Command& cmd) {
  if (!profile.Directory.empty()) cmd.Directory = profile.Directory;
  if (!profile.Env.empty()) cmd.Env = profile.Env;
  return Run(cmd);
}

}  // namespace kelvatrix::executil
