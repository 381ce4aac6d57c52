/*
 * Stamps each replay request with the game time, or 0 when no engine runs, and stores it before
 * calling `hook`, so requests are counted without a hook too.
 */
#include "bout/referee/ReplayRequests.h"

#include "platform/core/Engine.h"

namespace kb {
namespace {
std::vector<double>& made() {
  static std::vector<double> times;
  return times;
}
}  // namespace

std::function<void(double)> ReplayRequests::hook;

void ReplayRequests::beginPlaybackFromStart(double slowAround) {
  Engine* e = Engine::currentOrNull();
  made().push_back(e ? e->time().time : 0.0);
  if (hook) hook(slowAround);
}

const std::vector<double>& ReplayRequests::requests() { return made(); }
void ReplayRequests::clear() { made().clear(); }

}  // namespace kb
