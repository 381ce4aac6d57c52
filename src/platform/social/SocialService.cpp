/*
 * Keeps the local player's sign-in state, passes score reports to a ScoreStore and builds the
 * leaderboard view from it. Public calls reach the scores through store(), which picks a file or
 * memory on first use, so the sign-in flag is current only once that has run. Reports touch the
 * store inside the call; a sign-in takes effect only when the ServiceQueue runs its task. The view
 * is a snapshot that changes when showLeaderboard() or reset() runs.
 */
#include "platform/social/SocialService.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/ads/ServiceQueue.h"
#include "platform/app/Settings.h"
#include "platform/core/Log.h"
#include "platform/store/ProgressStore.h"

namespace kb {
namespace {
// Works in UTC, so a row's date does not depend on the machine's time zone: 86400 gives
// "1970-01-02".
std::string dateOf(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}
}  // namespace

SocialService& SocialService::instance() {
  static SocialService service;
  return service;
}

std::filesystem::path SocialService::defaultStoreFile() { return ProgressStore::defaultDirectory() / "scores.db"; }

void SocialService::openStore(const std::filesystem::path& file) {
  storeChosen_ = true;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::string error;
  std::vector<std::string> notices;
  // Cleared before opening, so a sign-in from the store used before does not carry over when this
  // file fails to open.
  signedIn_ = false;
  const bool opened = store_.openFile(file.string(), &error, &notices);
  for (const std::string& notice : notices) {
    std::fprintf(stderr, "kickbout: %s.\n", notice.c_str());
    Log::write("social: " + notice);
  }
  if (opened) {
    // Any non-empty value counts as signed in; the name kept there is not read back as the
    // player's name.
    signedIn_ = !store_.remembered("signedIn").empty();
    return;
  }
  std::fprintf(stderr, "kickbout: leaderboard scores cannot be kept in %s (%s); they last this run only\n",
               file.string().c_str(), error.c_str());
  Log::write("social: scores file " + file.string() + " unusable: " + error);
  store_.openMemory();
}

void SocialService::openStoreInMemory() {
  storeChosen_ = true;
  store_.openMemory();
}

// Both open calls set storeChosen_, so the choice is made once and later calls return the same
// store.
ScoreStore& SocialService::store() {
  if (!storeChosen_) {
    if (ProgressStore::isOpen())
      openStore(defaultStoreFile());
    else
      openStoreInMemory();
  }
  return store_;
}

std::string SocialService::localPlayerName() const {
  std::string name = Settings::text("player.name", "");
  if (name.empty()) {
    const char* user = std::getenv("USER");
    if (user && *user) name = user;
  }
  return name.empty() ? "Player" : name;
}

bool SocialService::signedIn() {
  // Called for its side effect: opening the file is what loads a remembered sign-in into
  // signedIn_.
  store();
  return signedIn_;
}

void SocialService::signIn(std::function<void(bool)> done) {
  ++signInCalls_;
  // The outcome is fixed at the call, so a later setSignInSucceeds() does not alter a sign-in
  // already queued.
  const bool ok = signInSucceeds_;
  ServiceQueue::global().post(kLatencySeconds, [this, ok, done = std::move(done)] {
    if (ok) {
      signedIn_ = true;
      store().remember("signedIn", localPlayerName());
    }
    if (done) done(ok);
  });
}

void SocialService::reportScore(std::int64_t score, const std::string& board, std::function<void(bool)> done) {
  // Judged now, not at delivery: a report made while a sign-in is still queued is recorded but not
  // kept, and `done` gets false.
  const bool in = signedIn();
  reports_.push_back(Report{board, score, in});
  bool ok = false;
  if (in && !board.empty())
    ok = store().report(board, localPlayerName(), score, static_cast<std::int64_t>(std::time(nullptr)));
  ServiceQueue::global().post(kLatencySeconds, [ok, done = std::move(done)] {
    if (done) done(ok);
  });
}

std::vector<ScoreEntry> SocialService::topScores(const std::string& board, int count) {
  return store().top(board, count);
}

void SocialService::showLeaderboard() {
  ++showCalls_;
  view_.clear();
  for (const std::string& board : store().boards()) {
    LeaderboardBoard b{board, {}};
    // Ranks restart at 1 for each board and count rows, so two equal scores get ranks 1 and 2.
    int rank = 0;
    for (const ScoreEntry& e : store().top(board, kTopCount))
      b.rows.push_back(LeaderboardRow{++rank, e.player, e.score, dateOf(e.reportedAt)});
    view_.push_back(std::move(b));
  }
  open_ = true;
}

std::vector<std::string> SocialService::leaderboardNotes() {
  std::vector<std::string> notes;
  if (signedIn())
    notes.push_back("Signed in as " + localPlayerName() + ".");
  else
    notes.push_back("Not signed in: a score is kept only once you have signed in. Press Sign in, then Report score.");
  // Also true when there are no boards at all, since all_of holds for an empty range.
  const bool empty = std::all_of(view_.begin(), view_.end(), [](const LeaderboardBoard& b) { return b.rows.empty(); });
  if (empty) notes.push_back(signedIn_ ? "No scores yet: press Report score to send yours." : "No scores yet.");
  return notes;
}

void SocialService::reset() {
  store_.openMemory();
  // Marks the memory store as chosen, so the next store() does not open the default file.
  storeChosen_ = true;
  signedIn_ = false;
  signInSucceeds_ = true;
  open_ = false;
  view_.clear();
  signInCalls_ = 0;
  showCalls_ = 0;
  reports_.clear();
}

}  // namespace kb
