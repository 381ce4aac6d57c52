// An hour of game time in a bout, headless, as a player who keeps fighting and retrying would
// spend it: Match1 from the catalogue with a crowd of 200, bout after bout. What must not creep:
// resident memory after the first minute, the delayed calls and timed sequences waiting, the
// audio record nobody drains, and the development log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "soak/BoutDriver.h"

namespace kb {
namespace {

double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

struct Minute {
  double residentMb;
  std::size_t pending, routines, audioRecord, logLines;
};

TEST(Soak, AnHourOfBoutsKeepsMemoryQueuesAndRecordsBounded) {
#if !KB_OPTIMISED_BUILD
  GTEST_SKIP() << "an hour of game time needs an optimised build (Release, or Release with sanitizers)";
#endif
  Random::seed(7);
  soak::BoutDriver bout("Match1", 200);
  AudioSystem* audio = bout.engine().system<AudioSystem>();
  ASSERT_NE(audio, nullptr);
  ASSERT_EQ(bout.spectators(), 200);

  // Under the sanitizers (several times slower) ten minutes: the queues and records are checked
  // the same, and the sanitizer itself reports every leak at exit.
  const int total = kAddressSanitizer ? 10 : 60;
  std::vector<Minute> minutes;
  const std::size_t logAtStart = Log::written();
  for (int m = 0; m < total; ++m) {
    bout.run(60.0);
    minutes.push_back({residentMb(), bout.engine().scheduler().pending(), bout.engine().routineCount(),
                       audio->events().size(), Log::lines().size()});
  }
  auto report = [&] {
    std::string s;
    for (std::size_t i = 0; i < minutes.size(); i += 5)
      s += "minute " + std::to_string(i + 1) + ": " + std::to_string(minutes[i].residentMb) + " MB, " +
           std::to_string(minutes[i].pending) + " calls, " + std::to_string(minutes[i].routines) + " routines, " +
           std::to_string(minutes[i].audioRecord) + " audio events, " + std::to_string(minutes[i].logLines) +
           " log lines\n";
    return s;
  };
  SCOPED_TRACE(report());
  if (std::getenv("KB_SOAK_REPORT")) std::fputs(report().c_str(), stderr);

  // The run was a fight: many bouts were decided, so every path of the referee ran again and again.
  EXPECT_GE(bout.boutsDecided(), total * 2 / 3);
  EXPECT_GT(Log::written() - logAtStart, static_cast<std::size_t>(total) * 50) << "the log went on being written";

  // Waiting calls and sequences: the crowd's two hundred chains and the fighters' few, never more.
  std::size_t maxPending = 0, maxRoutines = 0;
  for (const Minute& m : minutes) {
    maxPending = std::max(maxPending, m.pending);
    maxRoutines = std::max(maxRoutines, m.routines);
  }
  EXPECT_LE(maxPending, 64u);
  EXPECT_LE(maxRoutines, 2u * 200u + 64u);

  // Records nobody reads keep a bounded tail.
  EXPECT_LE(minutes.back().audioRecord, 2048u);
  EXPECT_LE(minutes.back().logLines, 8192u);

  if (kAddressSanitizer) return;  // the sanitizer's quarantine of freed blocks is resident too
  EXPECT_LT(minutes.back().residentMb - minutes.front().residentMb, 2.0)
      << "resident memory grew from " << minutes.front().residentMb << " MB after the first minute to "
      << minutes.back().residentMb << " MB after the hour";
}

}  // namespace
}  // namespace kb
