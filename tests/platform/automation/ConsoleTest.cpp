// The automation console's protocol, driven in-process and through the real command.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "game_registry.h"
#include "platform/automation/Console.h"
#include "platform/automation/ConsoleDemo.h"

namespace kb {
namespace {

// Loads the ConsoleDemo scene into a fresh engine and sends the console one JSON command per line,
// comparing the JSON answers. A command changes the scene or queues input, a step runs frames, and
// a later get, log or audio shows the effect. No frame passes by itself: time moves by the
// commands that advance it, in steps of 1/60 s. The last test leaves the fixture aside and pipes
// its commands through a shell into the built program.
struct Console : ::testing::Test {
  void SetUp() override {
    engine = createGameEngine();
    console = std::make_unique<AutomationConsole>(*engine, 1.0 / 60.0);
    ASSERT_TRUE(ask(R"({"cmd":"load","scene":"ConsoleDemo"})")["ok"]);
  }
  // Parsing is itself a check, since an answer that is not JSON throws and fails the test. The
  // quit flag is dropped here, so a test of quitting has to call handle itself.
  Json ask(const std::string& line) {
    bool quit = false;
    return Json::parse(console->handle(line, quit));
  }
  std::unique_ptr<Engine> engine;
  // Built on *engine, so it is declared after it: members are destroyed in reverse order, and the
  // console goes first.
  std::unique_ptr<AutomationConsole> console;
};

TEST_F(Console, MalformedAndUnknownCommandsAnswerAnErrorAndTheConsoleGoesOn) {
  // The list mixes text that is no JSON, JSON that is no command, a bad argument, and targets or
  // scenes that cannot be used. Each must come back as an answer with ok false and an error text.
  for (const char* bad : {"garbage", "[1,2]", R"({"cmd":"fly"})", R"({"cmd":"step","frames":-1})",
                          R"({"cmd":"get","target":"No/Such","field":"x"})", R"({"cmd":"get","target":"#NoType","field":"x"})",
                          R"({"cmd":"press","target":"HUD/Hidden"})", R"({"cmd":"load","scene":"../etc"})"}) {
    Json a = ask(bad);
    EXPECT_EQ(a["ok"], false) << bad;
    EXPECT_TRUE(a["error"].is_string()) << bad;
  }
  // The refused load at the end of the list must also have left the running scene in place.
  EXPECT_EQ(ask(R"({"cmd":"status"})")["scene"], "ConsoleDemo");
}

TEST_F(Console, StepAndUntilAdvanceFixedFrames) {
  // Half a second at 1/60 s a frame is 30 frames, and the count starts from zero after the load.
  Json a = ask(R"({"cmd":"step","seconds":0.5})");
  EXPECT_EQ(a["frame"], 30);
  EXPECT_NEAR(a["time"].get<double>(), 0.5, 1e-9);
  // With the time scale at 0, the next 60 frames leave scaled time at 0.5 s, while unscaled time
  // grows by a second to 1.5 s.
  ask(R"({"cmd":"set","static":"Time.timeScale","value":0})");
  a = ask(R"({"cmd":"step","frames":60})");
  EXPECT_NEAR(a["time"].get<double>(), 0.5, 1e-9);
  EXPECT_NEAR(a["unscaled"].get<double>(), 1.5, 1e-9);
  ask(R"({"cmd":"set","static":"Time.timeScale","value":1})");
  ask(R"({"cmd":"call","target":"HUD/Counter","op":"GoNext"})");
  // 0.2 s is 12 frames, too few for the change GoNext sets going, so until gives up with ok false.
  // The change stays pending, and the longer wait that follows meets it.
  a = ask(R"({"cmd":"until","scene":"ConsoleDemo2","seconds":0.2})");
  EXPECT_EQ(a["ok"], false);
  a = ask(R"({"cmd":"until","scene":"ConsoleDemo2","seconds":2})");
  EXPECT_EQ(a["ok"], true);
  EXPECT_EQ(a["scene"], "ConsoleDemo2");
}

TEST_F(Console, FieldsReadAndWriteThroughSelectors) {
  EXPECT_EQ(ask(R"({"cmd":"get","target":"HUD/Counter#Label","field":"text"})")["value"], "0");
  ask(R"({"cmd":"call","target":"#ConsoleDemo","op":"SetText","arg":"ready"})");
  EXPECT_EQ(ask(R"({"cmd":"get","target":"HUD/Counter","field":"text"})")["value"], "ready");
  EXPECT_EQ(ask(R"({"cmd":"get","target":"text=Tap","field":"path"})")["value"], "HUD/TapButton");
  EXPECT_EQ(ask(R"({"cmd":"get","target":"binds=ConsoleDemo.Press#Button","field":"interactable"})")["value"], true);
  EXPECT_EQ(ask(R"({"cmd":"get","target":"HUD/Counter#ConsoleDemo","field":"label"})")["value"], "HUD/Counter#Label");
  EXPECT_EQ(ask(R"({"cmd":"get","target":"HUD/TapButton","field":"onClick.0.op"})")["value"], "Press");
  EXPECT_EQ(ask(R"({"cmd":"set","target":"HUD/Hidden","field":"active","value":true})")["ok"], true);
  EXPECT_EQ(ask(R"({"cmd":"get","target":"HUD/Hidden","field":"activeInHierarchy"})")["value"], true);
  // A text for a numeric field is refused in the answer.
  EXPECT_EQ(ask(R"({"cmd":"set","target":"HUD/Counter","field":"presses","value":"many"})")["ok"], false);
  ask(R"({"cmd":"set","static":"ConsoleDemo.totalPresses","value":5})");
  // Reading the C++ static directly shows that the console wrote the member itself, where a get
  // would only show that the console agrees with itself.
  EXPECT_EQ(ConsoleDemo::totalPresses, 5);
  Json found = ask(R"({"cmd":"find","target":"#Label"})")["objects"];
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[3]["path"], "HUD/Hidden");
}

TEST_F(Console, PointersPressHoldAndTapTheSelectedControlsInTheNextFrame) {
  // A click is queued, so the label still reads 0 until a frame has processed the input.
  ask(R"({"cmd":"click","target":"text=Tap"})");
  EXPECT_EQ(ask(R"({"cmd":"get","target":"HUD/Counter#Label","field":"text"})")["value"], "0");
  ask(R"({"cmd":"step","frames":1})");
  EXPECT_EQ(ask(R"({"cmd":"get","target":"HUD/Counter#Label","field":"text"})")["value"], "1");
  ask(R"({"cmd":"press","target":"HUD/HoldPad"})");
  ask(R"({"cmd":"step","frames":1})");
  EXPECT_EQ(ask(R"({"cmd":"get","target":"HUD/HoldPad#ConsoleDemo","field":"held"})")["value"], true);
  EXPECT_EQ(ask(R"({"cmd":"release","target":"HUD/TapButton"})")["ok"], false);  // never pressed
  ask(R"({"cmd":"release","target":"HUD/HoldPad"})");
  ask(R"({"cmd":"step","frames":1})");
  EXPECT_EQ(ask(R"({"cmd":"get","target":"HUD/HoldPad#ConsoleDemo","field":"held"})")["value"], false);
  // A control that is not interactable can still be selected and clicked, but the press has no
  // effect: the count stays at the 1 from the first click.
  ask(R"({"cmd":"set","target":"HUD/TapButton","field":"interactable","value":false})");
  ask(R"({"cmd":"click","target":"binds=ConsoleDemo.Press"})");
  ask(R"({"cmd":"step","frames":1})");
  EXPECT_EQ(ask(R"({"cmd":"get","target":"HUD/Counter","field":"presses"})")["value"], 1);
}

TEST_F(Console, LogAnswersTheLinesSinceThePreviousLogCommand) {
  // Empties the log of what loading wrote, so that the next answer holds just the two presses.
  ask(R"({"cmd":"log"})");
  ask(R"({"cmd":"call","target":"#ConsoleDemo","op":"Press"})");
  ask(R"({"cmd":"call","target":"#ConsoleDemo","op":"Press"})");
  EXPECT_EQ(ask(R"({"cmd":"log"})")["lines"], (Json{"pressed 1", "pressed 2"}));
  EXPECT_EQ(ask(R"({"cmd":"log"})")["lines"], Json::array());
}

TEST_F(Console, AudioAnswersWhatStartedSinceThePreviousAudioCommand) {
  // The first audio command reports back to the load, where the scene's music started.
  Json events = ask(R"({"cmd":"audio"})")["events"];
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["object"], "HUD/Music");
  EXPECT_EQ(events[0]["event"], "start");
  ask(R"({"cmd":"set","target":"HUD/Music","field":"active","value":false})");
  events = ask(R"({"cmd":"audio"})")["events"];
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "stop");
}

TEST(ConsoleProcess, AnswersOneLinePerCommandAndExitsAtEndOfInput) {
  // The process id keeps test processes running side by side from sharing one data directory.
  const std::string dir = ::testing::TempDir() + "kb_console_" + std::to_string(::getpid());
  // The format prints each quoted argument on its own line, giving four commands, the second of
  // them no JSON.
  const std::string cmd = std::string("printf '%s\\n' '{\"cmd\":\"load\",\"scene\":\"ConsoleDemo\"}' 'nonsense' "
                                      "'{\"cmd\":\"store_put\",\"key\":\"Level2\",\"int\":1}' '{\"cmd\":\"store\"}' | ") +
                          KB_BINARY_DIR + "/kickbout automate --data-dir " + dir;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<Json> answers;
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) answers.push_back(Json::parse(buf));
  // The shell returns the status of the pipeline's last command, so 0 is the program's own exit
  // after its input ended.
  EXPECT_EQ(pclose(p), 0);
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[0]["scene"], "ConsoleDemo");
  EXPECT_EQ(answers[1]["ok"], false);
  EXPECT_EQ(answers[3]["store"]["Level2"]["int"], 1);
}

}  // namespace
}  // namespace kb
