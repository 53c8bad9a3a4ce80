#include "cmd/kelvatrix-local/cmd/memory_limit.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

#include "log/log.h"
#include "task/large_stack_thread.h"
#include "task/recurring.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

uint64_t AllocatedHeapBytes() {
  struct mallinfo2 info = ::mallinfo2();
  return static_cast<uint64_t>(info.uordblks) + static_cast<uint64_t>(info.hblkhd);
}

uint64_t DataSegmentBytes() {
  // size resident shared text lib data dt, in pages.
  std::ifstream statm("/proc/self/statm");
  uint64_t fields[6] = {};
  for (auto& f : fields) {
    if (!(statm >> f)) return 0;
  }
  return fields[5] * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

uint64_t HeapBytesAgainst(uint64_t limitBytes) {
  uint64_t data = DataSegmentBytes();
  // The analysis threads' stacks are reserved address space that the data segment
  // counts whole; with two of them alive it was past the default limit.
  uint64_t stacks = task::LargeStackBytes();
  if (data > stacks && data - stacks <= limitBytes) return data - stacks;
  return AllocatedHeapBytes();
}

void enforceMemoryLimit(Uint limitMiB, MemoryLimitCallback callback, MemoryMeasure measure,
                        std::chrono::milliseconds period) {
  if (limitMiB == 0) {
    log::Debug("Disabling memory limit for this process");
    return;
  }
  log::Debugf("Setting memory limit of this process to %d MiB", limitMiB);
  // The watchdog lives as long as the process; its group is never waited on.
  static task::WaitGroup* watchdogs = new task::WaitGroup();
  task::BackgroundRecurring(task::Context(), *watchdogs, period,
                            [limitMiB, callback = std::move(callback), measure = std::move(measure)] {
                              Uint used = measure(uint64_t{limitMiB} * 1024 * 1024) / (1024 * 1024);
                              if (used > limitMiB) callback(used, limitMiB);
                            });
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
