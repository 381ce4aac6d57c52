/*
 * Exposes the shared SocialService's leaderboard state as read-only fields, plus one operation
 * that closes the board. The component holds no state of its own, so several of them show the same
 * values and closing through one closes it for the others.
 */
#pragma once
// The leaderboard view as the console and inspector see it, with the frontend's close button.
// Any object may carry one; it only mirrors SocialService.
#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/social/SocialService.h"

namespace kb {

class LeaderboardDisplay : public Component {
 public:
  void Close() { SocialService::instance().closeLeaderboard(); }

  template <class R>
  static void reflect(R& r) {
    r.readOnly("open", [](const LeaderboardDisplay&) { return SocialService::instance().leaderboardOpen(); })
        .readOnly("signedIn", [](const LeaderboardDisplay&) { return SocialService::instance().signedIn(); })
        .readOnly("player", [](const LeaderboardDisplay&) { return SocialService::instance().localPlayerName(); })
        .readOnly("notes", [](const LeaderboardDisplay&) { return SocialService::instance().leaderboardNotes(); })
        .readOnly("boards", [](const LeaderboardDisplay&) {
          // The nested array is built anew on each read, one object per board with its rows
          // inside. A board with no rows still appears, with an empty list.
          Json out = Json::array();
          for (const auto& b : SocialService::instance().leaderboardView()) {
            Json rows = Json::array();
            for (const auto& row : b.rows)
              rows.push_back(Json{{"rank", row.rank}, {"player", row.player}, {"score", row.score}, {"date", row.date}});
            out.push_back(Json{{"id", b.id}, {"rows", rows}});
          }
          return out;
        });
    r.op("Close", &LeaderboardDisplay::Close);
  }
};

}  // namespace kb
