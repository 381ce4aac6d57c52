// A bout fought through the automation console alone: the walk control held and released, the
// jab button clicked, in a scene with two rigged fighters. The referee declares it won, and every
// blow came from a fist entering the opponent's hit zone.
#include <cmath>

#include "GameFixture.h"
#include "platform/automation/Console.h"

namespace kb::test {
namespace {

struct Console {
  AutomationConsole c;
  explicit Console(Engine& e) : c(e, 1.0 / 60.0) {}
  Json operator()(const Json& cmd) {
    bool quit = false;
    Json a = Json::parse(c.handle(cmd.dump(), quit));
    EXPECT_TRUE(a["ok"].get<bool>()) << cmd.dump() << " -> " << a.dump();
    return a;
  }
  Json get(const std::string& target, const std::string& field) {
    return (*this)(Json{{"cmd", "get"}, {"target", target}, {"field", field}})["value"];
  }
};

TEST_F(GameTest, TheConsoleWinsABoutThroughTheControls) {
  Console con(*engine);
  con(Json{{"cmd", "load"}, {"scene", "BoutConsole"}});
  bool walking = false, won = false;
  int jabs = 0, headBlows = 0;
  for (int i = 0; i < 60 * 120 && !won; ++i) {
    const Json p = con.get("Player", "position"), o = con.get("Opponent", "position");
    const double d = std::hypot(p[0].get<double>() - o[0].get<double>(), p[2].get<double>() - o[2].get<double>());
    const bool far = d > 2.15;
    if (far != walking) {
      con(Json{{"cmd", far ? "press" : "release"}, {"target", "#walkForwardController"}});
      walking = far;
    }
    if (!far && con.get("Player#Animator", "state") == "Idle") {
      con(Json{{"cmd", "click"}, {"target", "binds=fighterController.Lpunch"}});
      ++jabs;
    }
    con(Json{{"cmd", "step"}});
    const Json log = con(Json{{"cmd", "log"}});
    for (const auto& line : log["lines"]) headBlows += line == "You hit enemy LHand";
    won = con.get("WinPanel", "active").get<bool>();
  }
  ASSERT_TRUE(won) << jabs << " jabs, " << headBlows << " head blows";
  EXPECT_GE(headBlows, 46) << "two knockdowns of 23 jabs each, all through contacts";
  EXPECT_EQ(con(Json{{"cmd", "get"}, {"static", "GameContollers.playerScore"}})["value"], 0) << "the win zeroed the bout";
  EXPECT_FALSE(con.get("Music/BgMusic", "active").get<bool>());
}

}  // namespace
}  // namespace kb::test
