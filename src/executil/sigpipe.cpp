#include "executil/sigpipe.h"

#include <csignal>

namespace kelvatrix::executil {

void IgnoreSigpipe() {
  struct sigaction sa {};
  sa.sa_handler = SIG_IGN;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGPIPE, &sa, nullptr);
  // A file-size limit fails the write (EFBIG), which leaves the old file in place,
  // instead of ending the program part way.
  ::sigaction(SIGXFSZ, &sa, nullptr);
}

}  // namespace kelvatrix::executil
