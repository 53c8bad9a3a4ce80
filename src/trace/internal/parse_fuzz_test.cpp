// A real trace cut at every byte and with random bytes flipped: always an answer,
// never a crash, and no single allocation beyond the reader's caps.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <new>
#include <random>

#include "trace/internal/trace_builder_test.h"

namespace {

std::atomic<bool> trackAllocations{false};
std::atomic<std::size_t> largestAllocation{0};

}  // namespace

// Replaced for this test executable only, to see the largest single allocation.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (trackAllocations.load(std::memory_order_relaxed)) {
    std::size_t seen = largestAllocation.load(std::memory_order_relaxed);
    while (n > seen && !largestAllocation.compare_exchange_weak(seen, n)) {
    }
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
// The sorts' temporary buffers come from the nothrow forms and go back through the
// plain delete, so those forms must share this allocator too.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return operator new(n, std::nothrow);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace kelvatrix::trace::internal {
namespace {

// The longest text plus its terminator and the string's own bookkeeping.
constexpr std::size_t kAllocationCap = 1000000 + 64;

std::string Fixture() {
  std::ifstream in(std::string(KVX_SOURCE_DIR) + "/src/trace/internal/testdata/tasks.trace",
                   std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Tracked {
  Tracked() {
    largestAllocation = 0;
    trackAllocations = true;
  }
  ~Tracked() { trackAllocations = false; }
};

// A cut between two records may leave a consistent shorter trace (the stacks and
// their texts stand last); most cuts give an error.
TEST(ParseFuzzTest, CutsInsideRecordsGiveErrors) {
  const std::string bytes = Fixture();
  ASSERT_GT(bytes.size(), 1000u);
  const ParseResult whole = testing::ParseBytes(bytes);
  ASSERT_FALSE(whole.Err);
  std::size_t parsed = 0;
  Tracked tracked;
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    ParseResult r = testing::ParseBytes(bytes.substr(0, n));
    if (r.Err) {
      ASSERT_TRUE(r.Events.empty());
      continue;
    }
    ++parsed;
    ASSERT_LE(r.Events.size(), whole.Events.size()) << "cut at " << n;
  }
  EXPECT_LE(largestAllocation.load(), kAllocationCap);
  EXPECT_LT(parsed, bytes.size() / 20);
}

TEST(ParseFuzzTest, FlippedBytesNeverCrash) {
  const std::string original = Fixture();
  std::mt19937_64 random(20261215);
  int failures = 0;
  const auto start = std::chrono::steady_clock::now();
  // KVX_TRACE_FUZZ_ROUNDS runs a longer campaign (the time limit below still holds).
  const char* env = std::getenv("KVX_TRACE_FUZZ_ROUNDS");
  const int rounds = env ? std::atoi(env) : 4000;
  Tracked tracked;
  for (int round = 0; round < rounds; ++round) {
    std::string bytes = original;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) {
      // Mostly the record stream; the header now and then.
      const std::size_t at = random() % 8 == 0 ? random() % 16 : 16 + random() % (bytes.size() - 16);
      bytes[at] = static_cast<char>(random() % 2 ? bytes[at] ^ (1 << (random() % 8)) : random());
    }
    ParseResult r = testing::ParseBytes(bytes);
    if (r.Err) {
      ++failures;
      ASSERT_FALSE(r.Err->Text().empty());
      ASSERT_TRUE(r.Events.empty());
    }
  }
  EXPECT_LE(largestAllocation.load(), kAllocationCap);
  EXPECT_GT(failures, rounds / 4);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60) * (rounds / 4000 + 1));
}

TEST(ParseFuzzTest, HostileLengthsAllocateNoMoreThanTheCaps) {
  using testing::TraceBuilder;
  using testing::Uvarint;
  const std::string cases[] = {
      // A long record that announces far more bytes than follow.
      TraceBuilder().Raw("\xc4" + Uvarint(~std::uint64_t{0} >> 1) + "\x01\x02").Bytes(),
      // A string and a user log message of the largest allowed length, cut short.
      TraceBuilder().Raw("\x25\x01" + Uvarint(1000000) + "abc").Bytes(),
      TraceBuilder().Record(EvUserLog, {1, 0, 0, 0}).Raw(Uvarint(1000000) + "abc").Bytes(),
      // A stack of a million frames.
      TraceBuilder().Frequency(1).Batch(0, 1).Record(EvStack, {1, 1000000}).Bytes(),
  };
  for (const std::string& bytes : cases) {
    Tracked tracked;
    EXPECT_TRUE(testing::ParseBytes(bytes).Err);
    EXPECT_LE(largestAllocation.load(), kAllocationCap);
  }
}

}  // namespace
}  // namespace kelvatrix::trace::internal
