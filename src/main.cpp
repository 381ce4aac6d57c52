// The kickbout command: the game, and the tools around it.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "autoplay/Autoplay.h"
#include "game_registry.h"
#include "platform/automation/Console.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneBuilder.h"
#include "platform/app/Settings.h"
#include "platform/social/SocialService.h"
#include "platform/store/ProgressStore.h"

#ifdef KB_HAVE_FRONTEND
#include "frontend/Frontend.h"
#endif

namespace {

// Options that several commands share. An empty dataDir means the default directory, except in
// autoplay(), where it means a store in memory.
struct Common {
  std::string dataDir;
  std::uint64_t seed = 1;
  bool verbose = false;
};

void openStore(const Common& c) {
  std::filesystem::path dir = c.dataDir.empty() ? kb::ProgressStore::defaultDirectory() : std::filesystem::path(c.dataDir);
  // With an error_code, create_directories() reports failure there instead of throwing, and a
  // directory that already exists is no error; the two stores are opened either way.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  kb::ProgressStore::open(dir / "progress.db");
  // Leaderboard scores live beside the progress.
  kb::SocialService::instance().openStore(dir / "scores.db");
}

// Echo is set first so messages from the later steps can show, and the seed is set before
// automate() builds its engine.
void prepare(const Common& c) {
  kb::Log::setEcho(c.verbose);
  kb::Settings::load(kb::defaultAssetDir());
  kb::Random::seed(c.seed);
  openStore(c);
}

int listScenes() {
  kb::Catalogue cat(kb::defaultAssetDir());
  for (const auto& n : cat.names("scenes")) std::cout << n << '\n';
  return 0;
}

// Types are registered by hand because createGameEngine() is not used here. Both lists of errors
// are joined, so one run reports scenes, prefabs and animation data together. Problems go to
// standard error with exit code 1, the summary to standard output with 0.
int checkAssets() {
  kb::registerAllTypes();
  kb::Catalogue cat(kb::defaultAssetDir());
  // Building prefabs and scenes needs an engine for named resources.
  kb::Engine engine(cat);
  auto errors = kb::SceneBuilder::checkAll(cat);
  for (const auto& e : kb::checkExtraAssets(cat)) errors.push_back(e);
  for (const auto& e : errors) std::cerr << e.text() << '\n';
  if (!errors.empty()) {
    std::cerr << errors.size() << " problem(s) in " << cat.root().string() << '\n';
    return 1;
  }
  std::cout << "all assets are valid: " << cat.names("scenes").size() << " scenes, " << cat.names("prefabs").size()
            << " prefabs\n";
  return 0;
}

// Without a scene the console starts before this function has loaded one. A scene that fails to
// load ends the run with 1 before any command is read; otherwise the console's result is the exit
// code.
int automate(const Common& c, double dt, const std::string& scene) {
  prepare(c);
  auto engine = kb::createGameEngine();
  if (!scene.empty()) {
    std::string error;
    if (!engine->loadNow(scene, &error)) {
      std::cerr << error << '\n';
      return 1;
    }
  }
  kb::AutomationConsole console(*engine, dt);
  return console.run(std::cin, std::cout);
}

int autoplay(const Common& c, const kb::AutoplayOptions& options) {
  // The first three steps match prepare(), which is not called because it would open the store on
  // disk.
  kb::Log::setEcho(c.verbose);
  kb::Settings::load(kb::defaultAssetDir());
  kb::Random::seed(c.seed);
  // A bot's run never touches the player's own progress unless a folder is named.
  if (c.dataDir.empty()) {
    kb::ProgressStore::openInMemory();
    kb::SocialService::instance().openStoreInMemory();
  } else {
    openStore(c);
  }
  auto engine = kb::createGameEngine();
  return kb::Autoplay(*engine, options, std::cout).run();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"kickbout: a kickboxing game in a ring"};
  app.set_version_flag("--version", std::string("kickbout ") + KB_VERSION);
  // The parser writes straight into these variables. The shared options are declared on the app
  // and again on the subcommands with the same targets, so --seed 5 works before or after
  // automate.
  Common common;
  std::string scene;
  app.add_option("--data-dir", common.dataDir, "where progress is kept (default: the XDG data directory)");
  app.add_option("--seed", common.seed, "seed of the random generator");
  app.add_flag("--verbose", common.verbose, "echo the development log to stderr");
  app.add_option("--scene", scene, "start at this scene instead of the splash screen");
#ifdef KB_HAVE_FRONTEND
  kb::FrontendOptions view;
  app.add_option("--screenshot", view.screenshot, "render the scene into this PNG and exit (works without X)");
  app.add_option("--at", view.at, "with --screenshot: the game time of the shot, in seconds");
  app.add_option("--script", view.script, "with --screenshot: automation commands to run first (a file)");
  app.add_option("--width", view.width, "window width in pixels");
  app.add_option("--height", view.height, "window height in pixels");
  app.add_flag("--fullscreen", view.fullscreen, "start in fullscreen (F11 switches)");
  app.add_option("--bench-frames", view.benchFrames, "draw this many frames as fast as possible, print frame times");
  app.add_flag("--debug-overlay", view.debugOverlay, "start with the F1 inspector shown");
  // The switch turns a feature off, so its value is inverted into view.vsync after parsing.
  bool noVsync = false;
  app.add_flag("--no-vsync", noVsync, "do not wait for the display between frames");
#endif
  // No subcommand is the normal way to start the windowed game; two at once are rejected.
  app.require_subcommand(0, 1);

  auto* scenesCmd = app.add_subcommand("scenes", "list the scenes of the catalogue");
  auto* checkCmd = app.add_subcommand("check-assets", "validate every data file; non-zero exit on errors");
  auto* automateCmd = app.add_subcommand("automate", "drive the game with JSON commands on standard input");
  double dt = 1.0 / 60.0;
  // Outside this range a frame either never ends (physics steps per frame) or never moves.
  automateCmd->add_option("--dt", dt, "the fixed frame delta in seconds")
      ->check(CLI::Validator(
          [](std::string& text) {
            // An empty string accepts the value and any other text is the error shown. A NaN fails
            // both comparisons below, so it is refused like a value out of range.
            double seconds = 0;
            try {
              seconds = std::stod(text);
            } catch (...) {
              return std::string("is not a number");
            }
            return seconds >= 1e-4 && seconds <= 1.0 ? std::string() : "must be from 0.0001 to 1 (seconds), got " + text;
          },
          "SECONDS from 0.0001 to 1"));
  automateCmd->add_option("--data-dir", common.dataDir, "where progress is kept");
  automateCmd->add_option("--seed", common.seed, "seed of the random generator");
  automateCmd->add_flag("--verbose", common.verbose, "echo the development log to stderr");
  automateCmd->add_option("--scene", scene, "load this scene first");

  auto* autoplayCmd = app.add_subcommand("autoplay", "play the career headless with a simple bot");
  kb::AutoplayOptions autoplayOptions;
  std::string autoplayMatches;
  autoplayCmd
      ->add_option("--matches", autoplayMatches,
                   "N: stop after this many bouts won; A-B: play each of matches A to B once, whatever the result")
      ->check([&](const std::string& v) {
        // These two numbers are scratch; the range is parsed again once the command line is
        // accepted. Plain digits such as 5 pass as a count, while 3-7, an empty value or other
        // text goes to parseMatchRange().
        int a = 0, b = 0;
        if (v.find('-') == std::string::npos && !v.empty() && v.find_first_not_of("0123456789") == std::string::npos)
          return std::string();
        return kb::parseMatchRange(v, a, b) ? std::string() : std::string("expected N or A-B with 1 <= A <= B <= 16");
      });
  autoplayCmd->add_flag("--report", autoplayOptions.report,
                        "one report line per bout; plays matches 1-16 unless --matches gives a range");
  autoplayCmd->add_option("--style", autoplayOptions.style, "who plays: passive, forward, guard, jab or bot (the default)")
      ->check([](const std::string& v) {
        return kb::isPlayerStyle(v) ? std::string() : std::string("one of passive, forward, guard, jab, bot");
      });
  autoplayCmd->add_flag("--training", autoplayOptions.training, "play a training round instead of the career");
  autoplayCmd->add_flag("--bench", autoplayOptions.bench, "end with the speed against real time");
  autoplayCmd->add_option("--data-dir", common.dataDir,
                          "where progress is kept (default: in memory, so the player's own progress is untouched)");
  autoplayCmd->add_option("--seed", common.seed, "seed of the random generator");
  autoplayCmd->add_flag("--verbose", common.verbose, "echo the development log to stderr");
  autoplayCmd->add_option("--scene", autoplayOptions.startScene, "start at this scene");

  // On bad arguments, --help or --version this macro returns from main, so the code below runs
  // with values that passed their checks.
  CLI11_PARSE(app, argc, argv);

  try {
    if (*scenesCmd) return listScenes();
    if (*checkCmd) return checkAssets();
    if (*automateCmd) return automate(common, dt, scene);
    if (*autoplayCmd) {
      // A range sets the first and last match, a plain number the count of wins to stop after. A
      // number too large for int makes stoi() throw, which the catch below turns into exit code 1.
      if (autoplayMatches.find('-') != std::string::npos)
        kb::parseMatchRange(autoplayMatches, autoplayOptions.firstMatch, autoplayOptions.lastMatch);
      else if (!autoplayMatches.empty())
        autoplayOptions.matches = std::stoi(autoplayMatches);
      // firstMatch is still 0 when no range was given, since ranges start at 1. A report then
      // plays from match 1: --report alone gives 1 to 16, and --report --matches 5 gives 1 to 5.
      if (autoplayOptions.report && autoplayOptions.firstMatch == 0) {
        autoplayOptions.firstMatch = 1;
        autoplayOptions.lastMatch = autoplayMatches.empty() ? 16 : autoplayOptions.matches;
      }
      // autoplay() seeds the shared generator from common; the options carry the same seed on to
      // Autoplay.
      autoplayOptions.seed = common.seed;
      return autoplay(common, autoplayOptions);
    }
#ifdef KB_HAVE_FRONTEND
    prepare(common);
    view.firstScene = scene.empty() ? "Splash" : scene;
    view.vsync = !noVsync;
    return kb::runFrontend(view);
#else
    std::cerr << "kickbout was built without its window frontend (SDL2 and OpenGL); "
                 "use 'kickbout automate' or rebuild with the frontend\n";
    // A code of its own tells a build without a window from a run that failed, which gives 1.
    return 2;
#endif
  } catch (const std::exception& e) {
    std::cerr << "kickbout: " << e.what() << '\n';
    return 1;
  }
}
