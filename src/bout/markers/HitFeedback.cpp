/*
 * Keeps one process-wide list of numbered events; writers append through push, and readers ask for
 * what came after the last number they saw.
 */
#include "bout/markers/HitFeedback.h"

#include <algorithm>

namespace kb {
namespace {
constexpr std::size_t kKept = 64;  // far more than a frame or two can bring

struct Feed {
  std::vector<HitEvent> events;
  std::uint64_t count = 0;
};
Feed& feed() {
  static Feed f;
  return f;
}
void push(HitEvent e) {
  Feed& f = feed();
  e.number = ++f.count;
  // At 64 events the oldest 32 go, so a reader that lags too far misses them; the numbers of the
  // rest stay unchanged.
  if (f.events.size() >= kKept) f.events.erase(f.events.begin(), f.events.begin() + kKept / 2);
  f.events.push_back(e);
}
}  // namespace

void HitFeedback::landed(const Vec3& position, float weight, bool onPlayer) {
  HitEvent e;
  e.onPlayer = onPlayer;
  e.kind = HitEvent::Blow;
  e.position = position;
  e.weight = std::clamp(weight, 0.0f, 1.0f);
  push(e);
}

void HitFeedback::knockdown(bool deciding) {
  HitEvent e;
  e.kind = HitEvent::Knockdown;
  e.weight = 1.0f;
  e.deciding = deciding;
  push(e);
}

std::vector<HitEvent> HitFeedback::since(std::uint64_t after) {
  std::vector<HitEvent> out;
  for (const HitEvent& e : feed().events)
    if (e.number > after) out.push_back(e);
  return out;
}

std::uint64_t HitFeedback::latest() { return feed().count; }
// The count runs on, or new events would be numbered below the readers' saved places and be
// skipped.
void HitFeedback::clear() { feed().events.clear(); }

}  // namespace kb
