#include "frontend/Frontend.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include "frontend/Gl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <numeric>
#include <stdexcept>

#include "bout/markers/HitFeedback.h"
#include "frontend/AudioDevice.h"
#include "frontend/DebugOverlay.h"
#include "frontend/HitStopView.h"
#include "frontend/Font.h"
#include "frontend/InputMapper.h"
#include "frontend/RenderTarget.h"
#include "frontend/ReplayInset.h"
#include "frontend/SceneRenderer.h"
#include "frontend/Screenshot.h"
#include "frontend/ServiceViews.h"
#include "frontend/StoreNotice.h"
#include "frontend/UiBatch.h"
#include "frontend/UiRenderer.h"
#include "game_registry.h"
#include "platform/app/App.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/automation/Console.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace kb {
namespace {

constexpr double kFixedDelta = 1.0 / 60.0;

bool glesWanted(const FrontendOptions& o) {
#ifdef __EMSCRIPTEN__
  (void)o;
  return true;
#else
  const char* env = std::getenv("KB_GLES");
  return o.gles || (env && *env && std::string(env) != "0");
#endif
}

}  // namespace

class Frontend {
 public:
  explicit Frontend(const FrontendOptions& o) : options_(o) {}
  ~Frontend();
  int run();
  int open();
  // One frame of fixed length, drawn, presented and waited for; its wall time in ms.
  double benchFrame();
  Engine& engine() { return *engine_; }
  const SceneStats& stats() const { return scene_->stats(); }

 private:
  void openWindow(bool hidden);
  void updateSize();
  void drawFrame();
  void drawBoutView();
  void handle(const SDL_Event& e);
  void handleInput(const SDL_Event& e);
  void applySettings();
  int shoot();
  int bench();
  int play();

 public:
  // Play, a frame at a time: the browser calls playFrame once per animation frame.
  void startPlay();
  bool playFrame();  // false once the player quits

 private:
  void vibrateOnBlows();

 private:
  bool runScript();

  FrontendOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Font> font_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiBatch> batch_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<InputMapper> input_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<DebugOverlay> debug_;
  std::unique_ptr<ServiceViews> services_;
  std::unique_ptr<ReplayInset> replay_;
  std::unique_ptr<HitStopView> hitStop_;
  StoreNotice storeNotice_;
  int width_ = 1280, height_ = 720;  // drawable pixels
  Vec2 pointScale_{1.0f};            // drawable pixels per window point
  bool mirrored_ = false;
  unsigned settingsApplied_ = ~0u;  // the settings revision the window, sound and controls follow
  bool quit_ = false;
  double lastFrameMs_ = 0.0;
  std::chrono::steady_clock::time_point lastFrame_;
  bool shownFirstFrame_ = false;
  std::uint64_t blowsFelt_ = 0;  // the last hit event the phone has buzzed for
  int shots_ = 0;
};

Frontend::~Frontend() {
  audio_.reset();  // the audio thread stops before the mixer it reads goes away
  input_.reset();  // it leaves the UI system's scene listeners before the engine goes
  debug_.reset();
  services_.reset();
  replay_.reset();  // their pictures go while the GL context is there
  hitStop_.reset();
  ui_.reset();
  batch_.reset();
  scene_.reset();
  engine_.reset();
  if (gl_) SDL_GL_DeleteContext(gl_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void Frontend::openWindow(bool hidden) {
  // The renderer speaks OpenGL ES 3.0: a browser gives it WebGL2, a desktop a 3.3 core context
  // unless an ES one is asked for.
  const bool es = glesWanted(options_);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  int w = options_.width > 0 ? options_.width : static_cast<int>(Settings::number("window.width", 1280));
  int h = options_.height > 0 ? options_.height : static_cast<int>(Settings::number("window.height", 720));
  w = std::clamp(w, 160, 7680);
  h = std::clamp(h, 120, 4320);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (hidden) flags |= SDL_WINDOW_HIDDEN;
  else if (options_.fullscreen || Settings::flag("window.fullscreen", false)) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("kickbout", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) throw std::runtime_error(std::string("no window: ") + SDL_GetError());
  gl_ = SDL_GL_CreateContext(window_);
  if (!gl_)
    throw std::runtime_error(std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 context: ") +
                             SDL_GetError());
  SDL_GL_MakeCurrent(window_, gl_);
#ifndef __EMSCRIPTEN__  // the browser paces frames itself
  if (options_.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!options_.vsync) SDL_GL_SetSwapInterval(0);
#endif
  SDL_SetWindowMinimumSize(window_, 320, 180);
  width_ = w;
  height_ = h;
  updateSize();
}

void Frontend::updateSize() {
  int dw = 0, dh = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  SDL_GetWindowSize(window_, &ww, &wh);
  if (dw > 0 && dh > 0) {
    width_ = dw;
    height_ = dh;
  }
  pointScale_ = Vec2(ww > 0 ? static_cast<float>(width_) / static_cast<float>(ww) : 1.0f,
                     wh > 0 ? static_cast<float>(height_) / static_cast<float>(wh) : 1.0f);
}

void Frontend::drawFrame() {
  if (auto* ui = engine_->system<UiSystem>()) ui->setScreenSize(width_, height_);
  // Framing cameras fit their targets to the window's shape (from the next frame on). They are
  // behaviours, so the scene's list of behaviours finds them without a walk over every object
  // (a thousand spectators' worth).
  for (Behaviour* b : engine_->scene().behaviours())
    if (auto* f = dynamic_cast<CameraFraming*>(b); f && f->alive() && f->activeInHierarchy())
      f->aspect = static_cast<float>(width_) / static_cast<float>(std::max(height_, 1));
  drawBoutView();
  batch_->begin(width_, height_);
  UiLook look;
  if (input_) {
    look.held = input_->heldControls();
    if (input_->mouseInside()) look.hover = input_->mouse();
  }
  look.mirrored = mirrored_;
  if (auto* ui = engine_->system<UiSystem>()) {
    if (ui->focusShown()) look.focus = ui->focus();
    ui_->draw(*ui, look);
  }
  services_->draw(*batch_, width_, height_);
  storeNotice_.draw(*batch_, width_, height_);
  debug_->draw(*batch_, *engine_, width_, height_, lastFrameMs_, scene_->stats());
  batch_->flush();
  if (!ServiceViews::modalOpen()) replay_->present(*batch_, width_, height_);
}

// The 3D view: a replay plays in its inset, drawn aside first, while the live bout keeps the main
// view, with a landed blow's hit-stop and camera shake.
void Frontend::drawBoutView() {
  if (replay_->update() && !ServiceViews::modalOpen())
    replay_->renderScene(*scene_, engine_->scene(), width_, height_);
  hitStop_->draw(*scene_, engine_->scene(), width_, height_, debug_->visible());
}

void Frontend::handle(const SDL_Event& e) {
  if (e.type == SDL_QUIT) quit_ = true;
  if (e.type == SDL_WINDOWEVENT &&
      (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
    updateSize();
  if (e.type == SDL_KEYDOWN && !e.key.repeat) {
    if (e.key.keysym.sym == SDLK_F11) {
      // The same switch as the settings screen's, kept with the player's settings.
      Settings::setFlag("window.fullscreen", !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP));
      Settings::saveUser();
      applySettings();
      return;
    }
    if (e.key.keysym.sym == SDLK_F1) {
      debug_->toggle();
      return;
    }
    if (e.key.keysym.sym == SDLK_F12) {
      // A picture of what is on screen now, beside where the game was started.
      drawFrame();
      glFinish();
      const std::string file = "kickbout-" + engine_->scene().name() + "-" + std::to_string(++shots_) + ".png";
      if (writePng(readFramebuffer(width_, height_), file)) std::cout << "kickbout: saved " << file << std::endl;
      return;
    }
  }
  // The overlays come first: the ad and leaderboard views are modal, a tap on the replay's inset
  // (or Tab) skips it.
  if (debug_->handle(e, pointScale_)) return;
  handleInput(e);
}

// What the game's input sees of an event the overlays may take.
void Frontend::handleInput(const SDL_Event& e) {
  const Vec2 screen(static_cast<float>(width_), static_cast<float>(height_));
  const bool release = e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERUP ||
                       e.type == SDL_CONTROLLERBUTTONUP;
  bool taken = false;
  if (ServiceViews::modalOpen() && (e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERAXISMOTION)) {
    // Under an ad or the leaderboard the pad answers the view as the keyboard does (A as Return,
    // the rest as Escape); the game beneath gets none of it.
    if (e.type == SDL_CONTROLLERBUTTONDOWN) {
      SDL_Event k{};
      k.type = SDL_KEYDOWN;
      k.key.keysym.sym = e.cbutton.button == SDL_CONTROLLER_BUTTON_A ? SDLK_RETURN : SDLK_ESCAPE;
      services_->handle(k, pointScale_, screen);
    }
    taken = true;
  } else {
    taken = services_->handle(e, pointScale_, screen) || replay_->handle(e, pointScale_, screen);
  }
  // A release always reaches the game, so nothing held before an overlay stays held after it.
  if (!taken || release) input_->handle(e, pointScale_, screen);
}

// The settings screen's changes take effect at once: the left-handed layout, the volumes and the
// window mode follow the settings whenever they change.
void Frontend::applySettings() {
  if (settingsApplied_ == Settings::revision()) return;
  const bool first = settingsApplied_ == ~0u;
  settingsApplied_ = Settings::revision();
  mirrored_ = Settings::flag("controls.leftHanded", false);
  if (input_) input_->setMirrored(mirrored_);
  if (audio_)
    if (auto* audio = engine_->system<AudioSystem>()) applyVolumeSettings(audio->mixer());
  // A shot or a benchmark keeps the size it was asked for; the window opened in the mode it was given.
  if (window_ && !first && options_.screenshot.empty() && options_.benchFrames == 0) {
    const bool want = Settings::flag("window.fullscreen", false);
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (want != full) {
      SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      updateSize();
    }
  }
}

bool Frontend::runScript() {
  if (options_.script.empty()) return true;
  std::ifstream in(options_.script);
  if (!in) {
    std::cerr << "kickbout: cannot read the script " << options_.script << '\n';
    return false;
  }
  AutomationConsole console(*engine_, kFixedDelta);
  std::string line;
  bool quit = false;
  while (!quit && std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
    const std::string answer = console.handle(line, quit);
    // A command that fails means the picture would not show what the script asked for.
    const Json reply = Json::parse(answer, nullptr, false);
    if (!reply.is_object() || !reply.value("ok", false)) {
      std::cerr << "kickbout: script " << options_.script << ": " << line << " -> " << answer << '\n';
      return false;
    }
  }
  return true;
}

int Frontend::shoot() {
  // Drawn into a target of its own: the window's framebuffer may be a pbuffer of any size.
  RenderTarget target;
  target.ensure(width_, height_, true);
  if (!target.ready()) throw std::runtime_error("the offscreen framebuffer is incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
  drawFrame();
  glFinish();
  const Picture pic = readFramebuffer(width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!writePng(pic, options_.screenshot)) {
    std::cerr << "kickbout: cannot write " << options_.screenshot << '\n';
    return 1;
  }
  std::cout << "screenshot " << options_.screenshot << " (" << width_ << "x" << height_ << ", scene "
            << engine_->scene().name() << ", t=" << engine_->time().unscaledTime << " s, " << scene_->stats().shapes
            << " shapes, " << scene_->stats().drawCalls << " draw calls, "
            << reinterpret_cast<const char*>(glGetString(GL_VERSION)) << ")\n";
  return 0;
}

int Frontend::bench() {
  std::vector<double> ms;
  for (int i = 0; i < options_.benchFrames; ++i) ms.push_back(benchFrame());
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
  auto pct = [&](double p) { return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * sorted.size()))]; };
  std::printf("frontend bench: scene %s, %dx%d, %d frames, %d shapes, %d UI quads, %d draw calls\n",
              engine_->scene().name().c_str(), width_, height_, options_.benchFrames, scene_->stats().shapes,
              batch_->quadsDrawn(), scene_->stats().drawCalls + batch_->drawCalls());
  std::printf("frame time ms: mean %.2f  median %.2f  p95 %.2f  max %.2f  (%.1f fps)\n", mean, pct(0.5), pct(0.95),
              sorted.back(), 1000.0 / mean);
  return 0;
}

void Frontend::startPlay() {
  App::setOpenerEnabled(true);
  if (auto* audio = engine_->system<AudioSystem>()) {
    // The rest of the game's sounds, the bout's music among them, are made while the menus run.
    audio->clips().prepareAllInBackground();
    applyVolumeSettings(audio->mixer());
    audio_ = std::make_unique<AudioDevice>(audio->mixer());
  }
  lastFrame_ = std::chrono::steady_clock::now();
  blowsFelt_ = HitFeedback::latest();
}

bool Frontend::playFrame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  if (quit_) return false;
  applySettings();
  const auto now = std::chrono::steady_clock::now();
  // A long stall (a dragged window, a breakpoint, a hidden tab) counts as one slow frame, not a jump.
  const double dt = std::min(std::chrono::duration<double>(now - lastFrame_).count(), 0.1);
  lastFrame_ = now;
  if (auto* ui = engine_->system<UiSystem>()) ui->setScreenSize(width_, height_);
  // Under a full-screen ad the game stands still, as a phone holds an app beneath one.
  ServiceViews::step(*engine_, dt);
  if (engine_->quitRequested() || App::quitRequested()) return false;
  drawFrame();
  SDL_GL_SwapWindow(window_);
  lastFrameMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - now).count();
#ifdef __EMSCRIPTEN__
  if (!shownFirstFrame_) {  // the page takes its loading text away
    shownFirstFrame_ = true;
    EM_ASM({ if (Module.kbFirstFrame) Module.kbFirstFrame(); });
  }
  vibrateOnBlows();
#endif
  return true;
}

#ifdef __EMSCRIPTEN__
// A landed blow buzzes the phone, harder for a heavier blow, longest for a knockdown (where the
// browser can vibrate at all; elsewhere the call does nothing).
void Frontend::vibrateOnBlows() {
  int ms = 0;
  for (const HitEvent& e : HitFeedback::since(blowsFelt_)) {
    blowsFelt_ = e.number;
    ms = std::max(ms, e.kind == HitEvent::Knockdown ? 120 : static_cast<int>(15.0f + 45.0f * e.weight));
  }
  if (ms > 0) EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, ms);
}
#endif

int Frontend::play() {
  startPlay();
  while (playFrame()) {
    // Without vsync (a virtual display, a driver that refuses it) the loop would spin as fast as
    // it can: hold it near 120 frames a second instead.
    if (SDL_GL_GetSwapInterval() == 0 && lastFrameMs_ < 1000.0 / 120.0)
      SDL_Delay(static_cast<Uint32>(1000.0 / 120.0 - lastFrameMs_));
  }
  return 0;
}

int Frontend::open() {
#ifdef __EMSCRIPTEN__
  const bool offline = false;  // a page always draws into its canvas
#else
  const bool offline = !options_.screenshot.empty() || options_.benchFrames > 0;
#endif
  // Without a display, shots and benchmarks render through EGL on the offscreen driver.
  if (offline && !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  const Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | (offline ? 0 : SDL_INIT_GAMECONTROLLER);
  bool started = SDL_Init(systems) == 0;
  if (!started && offline && !std::getenv("SDL_VIDEODRIVER")) {
    // A display that is named but cannot be reached: shots and benchmarks go offscreen instead.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    started = SDL_Init(systems) == 0;
  }
  if (!started) {
    std::cerr << "kickbout: SDL cannot start: " << SDL_GetError() << '\n';
    return 1;
  }
  openWindow(!options_.screenshot.empty());

  Catalogue catalogue(defaultAssetDir());
  for (const auto& [name, file] : options_.extraScenes) catalogue.add("scenes", name, file);
  engine_ = createGameEngine(std::move(catalogue));
  std::string error;
  if (!engine_->loadNow(options_.firstScene, &error)) {
    std::cerr << "kickbout: " << error << '\n';
    return 1;
  }
  font_ = std::make_unique<Font>(Font::standard());
  scene_ = std::make_unique<SceneRenderer>();
  batch_ = std::make_unique<UiBatch>(*font_);
  font_->releaseAtlas();  // the glyphs live on in the UI's texture
  ui_ = std::make_unique<UiRenderer>(*batch_);
  input_ = std::make_unique<InputMapper>(*engine_);
  debug_ = std::make_unique<DebugOverlay>();
  if (options_.debugOverlay) debug_->toggle();
  applySettings();
  services_ = std::make_unique<ServiceViews>();
  replay_ = std::make_unique<ReplayInset>();
  hitStop_ = std::make_unique<HitStopView>();
  hitStop_->setEnabled(!offline);  // shots and benchmarks draw every frame as it is
  if (auto* ui = engine_->system<UiSystem>()) ui->setScreenSize(width_, height_);
  if (!runScript()) return 1;
  if (!options_.screenshot.empty() || options_.benchFrames > 0)
    while (engine_->time().unscaledTime + 1e-9 < options_.at && !engine_->quitRequested()) engine_->frame(kFixedDelta);
  return 0;
}

double Frontend::benchFrame() {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  engine_->frame(kFixedDelta);
  drawFrame();
  SDL_GL_SwapWindow(window_);
  glFinish();  // the software renderer works behind the call: wait for the pixels
  lastFrameMs_ = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  return lastFrameMs_;
}

int Frontend::run() {
  if (const int rc = open()) return rc;
  if (!options_.screenshot.empty()) return shoot();
  if (options_.benchFrames > 0) return bench();
  return play();
}

#ifdef __EMSCRIPTEN__
// In a browser the page owns the loop: the game opens, then plays one frame per animation frame
// after this returns (the frontend lives as long as the page).
int runFrontend(const FrontendOptions& options) {
  static std::unique_ptr<Frontend> game;
  try {
    game = std::make_unique<Frontend>(options);
    if (const int rc = game->open()) return rc;
    game->startPlay();
  } catch (const std::exception& e) {
    std::cerr << "kickbout: " << e.what() << '\n';
    return 1;
  }
  emscripten_set_main_loop(
      [] {
        bool more = false;
        try {
          more = game->playFrame();
        } catch (const std::exception& e) {
          std::cerr << "kickbout: " << e.what() << '\n';
        }
        if (!more) emscripten_cancel_main_loop();
      },
      0, false);
  return 0;
}
#else
int runFrontend(const FrontendOptions& options) {
  try {
    Frontend f(options);
    return f.run();
  } catch (const std::exception& e) {
    std::cerr << "kickbout: " << e.what() << '\n';
    return 1;
  }
}
#endif

int runFrontend(const std::string& firstScene) {
  FrontendOptions o;
  o.firstScene = firstScene;
  return runFrontend(o);
}

}  // namespace kb

namespace kb {

FrontendSession::FrontendSession(const FrontendOptions& options) : impl_(std::make_unique<Frontend>(options)) {
  if (impl_->open() != 0) throw std::runtime_error("the frontend could not open " + options.firstScene);
}
FrontendSession::~FrontendSession() = default;
double FrontendSession::frame() { return impl_->benchFrame(); }
int FrontendSession::shapesDrawn() const { return impl_->stats().shapes; }
Engine& FrontendSession::engine() { return impl_->engine(); }

}  // namespace kb
