// The kickbout page: the game in a browser. Before this runs, the page's script (web/storage.js)
// has mounted the saves' folder /persist on IndexedDB and read it in; the assets and fonts are
// packed at /assets and /fonts.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "frontend/Frontend.h"
#include "frontend/Gl.h"
#include "game_registry.h"
#include "platform/app/Settings.h"
#include "platform/automation/Console.h"
#include "platform/automation/Selector.h"
#include "platform/core/Catalogue.h"
#include "platform/core/Random.h"
#include "platform/social/SocialService.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/UiSystem.h"

namespace {

// A console on a headless game of its own, as `kickbout automate` runs it (the browser tests
// compare its answers with the native build's).
struct ConsoleSession {
  std::unique_ptr<kb::Engine> engine;
  std::unique_ptr<kb::AutomationConsole> console;
  std::string answer;
};

}  // namespace

extern "C" void kb_keep_sdl_helpers();  // web/library_kickbout.js

extern "C" EMSCRIPTEN_KEEPALIVE const char* kb_console(const char* line) {
  static ConsoleSession s;
  if (!s.console) {
    s.engine = kb::createGameEngine();
    s.console = std::make_unique<kb::AutomationConsole>(*s.engine, 1.0 / 60.0);
  }
  bool quit = false;
  s.answer = s.console->handle(line ? line : "", quit);
  return s.answer.c_str();
}

// The console on the game being played (the browser tests read the scene, the store and the
// fighters' fields through it, and load scenes). Frames still advance only by the page's clock
// unless a command steps them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kb_live(const char* line) {
  static std::string answer;
  kb::Engine* engine = kb::Engine::currentOrNull();
  if (!engine) return R"({"ok":false,"error":"no game is running"})";
  kb::AutomationConsole console(*engine, 1.0 / 60.0);
  bool quit = false;
  answer = console.handle(line ? line : "", quit);
  return answer.c_str();
}

// Where a UI object of the running game is on the canvas, in its pixels: {"ok":true,"x":..,"y":..,
// "w":..,"h":..}, so a test can touch it where a player would.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kb_ui_rect(const char* selector) {
  static std::string answer;
  kb::Engine* engine = kb::Engine::currentOrNull();
  auto* ui = engine ? engine->system<kb::UiSystem>() : nullptr;
  std::string error;
  const kb::Selection s = engine ? kb::selectFirst(engine->scene(), selector ? selector : "", error) : kb::Selection{};
  const auto rect = (ui && s.object) ? ui->screenRect(*s.object) : std::nullopt;
  kb::Json out;
  if (!rect) {
    out = {{"ok", false}, {"error", error.empty() ? std::string("not on screen: ") + (selector ? selector : "") : error}};
  } else {
    out = {{"ok", true}, {"x", rect->x}, {"y", rect->y}, {"w", rect->w}, {"h", rect->h}};
  }
  answer = out.dump();
  return answer.c_str();
}

// Frames of SCENE at the canvas's size as fast as they go (each drawn and waited for), after a
// second of warm-up: the mean wall time of one in ms. For the page's benchmark (?bench), which
// starts no game of its own.
extern "C" EMSCRIPTEN_KEEPALIVE double kb_bench_frames(const char* scene, int frames) {
  static std::unique_ptr<kb::FrontendSession> session;
  kb::FrontendOptions options;
  options.firstScene = scene ? scene : "Match1";
  options.at = 1.0;
  options.benchFrames = frames;  // plays the warm-up before the first timed frame
  session.reset();
  session = std::make_unique<kb::FrontendSession>(options);
  double total = 0.0;
  for (int i = 0; i < frames; ++i) {
    const double t0 = emscripten_get_now();
    session->frame();
    // A pixel read back waits for the browser's GPU process to have drawn the frame.
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    total += emscripten_get_now() - t0;
  }
  return frames > 0 ? total / frames : 0.0;
}

int main() {
  const double started = emscripten_get_now();
  namespace fs = std::filesystem;
  kb_keep_sdl_helpers();
  setenv("KB_ASSETS", "/assets", 1);
  setenv("XDG_DATA_HOME", "/persist/data", 1);
  setenv("XDG_CONFIG_HOME", "/persist/config", 1);
  kb::Settings::load(kb::defaultAssetDir());
  kb::Random::seed(1);
  const fs::path dir = kb::ProgressStore::defaultDirectory();
  std::error_code ec;
  fs::create_directories(dir, ec);
  kb::ProgressStore::open(dir / "progress.db");
  kb::SocialService::instance().openStore(dir / "scores.db");
  const double stored = emscripten_get_now();
  // A page opened for the console or the benchmark alone starts no game.
  if (EM_ASM_INT({ return Module.kbConsoleOnly ? 1 : 0; })) return 0;
  kb::FrontendOptions options;
  options.firstScene = "Splash";
  const int rc = kb::runFrontend(options);
  // Where start-up time goes, for the benchmark: settings and store, then the game's opening.
  EM_ASM(
      {
        Module.kbStartup = {};
        Module.kbStartup.mainAt = $0;
        Module.kbStartup.storeMs = $1 - $0;
        Module.kbStartup.openMs = $2 - $1;
      },
      started, stored, emscripten_get_now());
  return rc;
}
