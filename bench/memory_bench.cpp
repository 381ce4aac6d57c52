// The floor under the rendered bout's memory: what the same window and GL context cost before the
// game draws anything of its own. It opens a hidden 1280x720 window with the game's context
// settings, links a two-line shader program and draws one triangle with it, then does the same
// with seven more programs, and reads the resident memory after each step:
//   env -u DISPLAY SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 build/bench/memory_bench
// Counters (MB, 2^20 bytes): window_mb once the window and context are made, after_link_mb and
// after_draw_mb after the first program, rss_mb at the end; next_link_kb and next_draw_kb, what
// each further program costs on average to link and at its first draw.
#include <benchmark/benchmark.h>

#ifdef KB_HAVE_FRONTEND
#include <SDL.h>

#include <exception>
#include <string>
#include <vector>

#include "ResidentMemory.h"
#include "frontend/GlProgram.h"
#endif

namespace {

#ifdef KB_HAVE_FRONTEND
using kb::bench::residentMb;

// A program of its own each time (a comment tells them apart), linked and drawn once; kept, so
// nothing of it is given back while the others are measured.
void linkAndDraw(std::vector<kb::GlProgram>& programs, double& afterLink, double& afterDraw) {
  const std::string tag = "// program " + std::to_string(programs.size()) + "\n";
  programs.emplace_back(tag + "layout(location = 0) in vec2 aPos; uniform float uK; out vec2 vPos;\n"
                              "void main() { vPos = aPos * uK; gl_Position = vec4(aPos, 0.0, 1.0); }\n",
                        tag + "in vec2 vPos; uniform vec3 uColor; out vec4 oColor;\n"
                              "void main() { oColor = vec4(uColor * vPos.x, 1.0); }\n");
  afterLink = residentMb();
  programs.back().use();
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glFinish();
  afterDraw = residentMb();
}

void GlFloor(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  // The frontend's own context settings (Frontend::openWindow).
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* window = SDL_CreateWindow("floor", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!gl) {
    state.SkipWithError(SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return;
  }
  SDL_GL_MakeCurrent(window, gl);
  for (auto _ : state) {
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    const float triangle[] = {-1.0f, -1.0f, 1.0f, -1.0f, 0.0f, 1.0f};
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    const double window_mb = residentMb();
    std::vector<kb::GlProgram> programs;
    try {
      double afterLink = 0.0, afterDraw = 0.0;
      linkAndDraw(programs, afterLink, afterDraw);
      state.counters["window_mb"] = window_mb;
      state.counters["after_link_mb"] = afterLink;
      state.counters["after_draw_mb"] = afterDraw;
      constexpr int kMore = 7;
      double linkKb = 0.0, drawKb = 0.0, before = afterDraw;
      for (int n = 1; n <= kMore; ++n) {
        linkAndDraw(programs, afterLink, afterDraw);
        linkKb += (afterLink - before) * 1024.0 / kMore;
        drawKb += (afterDraw - afterLink) * 1024.0 / kMore;
        before = afterDraw;
      }
      state.counters["next_link_kb"] = linkKb;
      state.counters["next_draw_kb"] = drawKb;
      state.counters["rss_mb"] = residentMb();
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
    }
    programs.clear();
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
  }
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
}
BENCHMARK(GlFloor)->Iterations(1)->Unit(benchmark::kMillisecond);
#else
void frontendMissing(benchmark::State& state) { state.SkipWithError("built without the frontend (SDL2, epoxy)"); }
BENCHMARK(frontendMissing);
#endif

}  // namespace
