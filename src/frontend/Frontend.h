#pragma once
// The desktop frontend: a window with the 3D view and the UI, sound, and mouse, touch, keyboard
// and gamepad input, running the engine's frame loop in real time.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kb {

struct FrontendOptions {
  std::string firstScene = "Splash";
  // Render `firstScene` after `at` seconds of play (fixed 1/60 s frames) into this PNG and exit.
  // Works without an X server (SDL's offscreen driver is chosen when DISPLAY is unset).
  std::string screenshot;
  double at = 0.0;
  // Automation console commands, one JSON object per line, run after the scene loads and before
  // the shot (so a bout in progress can be shot); their frames count toward `at`.
  std::string script;
  int width = 0, height = 0;  // 0: the settings' window size (1280x720 by default)
  bool fullscreen = false;    // also the setting "window.fullscreen"
  // Draw this many frames as fast as the renderer goes and print the frame times, then exit.
  int benchFrames = 0;
  bool vsync = true;
  bool debugOverlay = false;  // start with the F1 overlay shown
  // Draw through an OpenGL ES 3.0 context (as in a browser) instead of 3.3 core; also KB_GLES=1.
  bool gles = false;
  // Scene files beside the catalogue's (name -> file), for tests that shoot scenes of their own.
  std::vector<std::pair<std::string, std::string>> extraScenes;
};

class Frontend;
class Engine;

// A frontend opened on a scene and driven frame by frame (the benchmark's way in). Opening
// follows the options as runFrontend does (script, `at`); throws when it cannot open.
class FrontendSession {
 public:
  explicit FrontendSession(const FrontendOptions& options);
  ~FrontendSession();
  // One frame of 1/60 s, drawn and presented, waiting for the pixels; its wall time in ms.
  double frame();
  int shapesDrawn() const;
  // The running game, for a benchmark that changes the scene (fills the crowd) before it times.
  Engine& engine();

 private:
  std::unique_ptr<Frontend> impl_;
};

// Runs the game from `firstScene` until the player quits; the exit code of the process.
int runFrontend(const std::string& firstScene);
int runFrontend(const FrontendOptions& options);

}  // namespace kb
