#include "executil/sigpipe.h"

#include <csignal>

namespace kelvatrix::executil {

void IgnoreSigpipe() {
  struct sigaction sa {};
  sa.sa_handler = SIG_IGN;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGPIPE, &sa, nullptr);
}

}  // namespace kelvatrix::executil
