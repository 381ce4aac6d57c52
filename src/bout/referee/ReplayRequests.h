#pragma once
// The referee's one request of the replay package: begin playback of what has been recorded so
// far, from the start of the recording. The package itself lives with the platform services; it
// connects here by setting `hook`. Every request is also remembered (game time), so a bout can be
// checked without a package attached.
#include <functional>
#include <vector>

namespace kb {

class ReplayRequests {
 public:
  // Called once per request when set; the referee never waits for the playback. The argument is
  // the game time of a moment the playback shows in slow motion (negative: none).
  static std::function<void(double)> hook;

  static void beginPlaybackFromStart(double slowAround = -1.0);

  // Game times of the requests made so far in this process.
  static const std::vector<double>& requests();
  static void clear();
};

}  // namespace kb
