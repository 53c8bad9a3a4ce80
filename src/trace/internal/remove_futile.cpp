/*
 * Works in two passes over the merged list: the first collects per goroutine the indexes of its
 * current wakeup and flags them in a bitmap once a listed block ends a marked one, the second
 * closes the gaps in place. Nothing is moved before all indexes are flagged, because the stored
 * indexes refer to the original positions.
 */
#include "trace/internal/remove_futile.h"

#include <cstdint>
#include <unordered_map>

namespace kelvatrix::trace::internal {

void removeFutile(std::vector<Event>& events) {
  struct G {
    bool futile = false;
    std::vector<std::uint32_t> wakeup;  // the wakeup sequence, removed when futile
  };
  std::unordered_map<std::uint64_t, G> gs;
  std::vector<bool> futile;
  bool any = false;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Event& ev = events[i];
    const auto index = static_cast<std::uint32_t>(i);
    switch (ev.Type) {
      case EvGoUnblock: {
        G& g = gs[ev.Args[0]];
        // Only the index list starts over; a `futile` flag already set stays until a listed block
        // erases the record.
        g.wakeup.assign(1, index);
        break;
      }
      case EvGoStart:
      case EvGoPreempt:
      case EvFutileWakeup: {
        G& g = gs[ev.G];
        g.wakeup.push_back(index);
        if (ev.Type == EvFutileWakeup) g.futile = true;
        break;
      }
      case EvGoBlock:
      case EvGoBlockSend:
      case EvGoBlockRecv:
      case EvGoBlockSelect:
      case EvGoBlockSync:
      case EvGoBlockCond: {
        auto it = gs.find(ev.G);
        if (it == gs.end()) break;
        if (it->second.futile) {
          // The bitmap is allocated at the first hit, so a list without futile wakeups returns
          // unchanged and uncopied.
          if (!any) futile.assign(events.size(), false);
          any = true;
          futile[i] = true;
          for (std::uint32_t w : it->second.wakeup) futile[w] = true;
        }
        gs.erase(it);
        break;
      }
      default:
        break;
    }
  }
  if (!any) return;
  std::size_t out = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (futile[i]) continue;
    // Until the first gap `out` equals `i`, and the test avoids moving an event onto itself.
    if (out != i) events[out] = std::move(events[i]);
    ++out;
  }
  events.erase(events.begin() + static_cast<std::ptrdiff_t>(out), events.end());
}

}  // namespace kelvatrix::trace::internal
