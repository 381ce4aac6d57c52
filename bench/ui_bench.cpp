// Costs of the audio mixer per device block and of UI hit tests and layout on a busy screen.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

namespace {

using namespace kb;

// One 512-sample device block (11.6 ms of sound) with N looping voices of music and effects.
void BM_MixBlock(benchmark::State& state) {
  const ClipLibrary& lib = ClipLibrary::standard();
  const char* names[] = {"boutMusic", "crowd", "punch", "swing", "hit", "bell"};
  Mixer mixer;
  // The six clip names repeat, so with 16 voices i = 6 is "boutMusic" again. Only voice 0 goes to
  // the Music bus; that second "boutMusic" plays on Effects. Ids start at 1.
  for (int i = 0; i < state.range(0); ++i)
    mixer.start(static_cast<std::uint64_t>(i + 1), lib.find(names[i % 6]), static_cast<std::uint64_t>(i * 37), 0.5f,
                true, i == 0 ? Mixer::Bus::Music : Mixer::Bus::Effects);
  // Allocated once before the timed loop, and its length must match the count passed to mix.
  std::vector<float> out(512);
  for (auto _ : state) {
    mixer.mix(out.data(), 512);
    benchmark::DoNotOptimize(out.data());
  }
  // Items are samples, so at 512 per 11.6 ms a rate of about 44,100 items per second would only
  // just keep up with real time.
  state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixBlock)->Arg(4)->Arg(16)->Arg(64);

// A training screen: a HUD of controls plus N targets, each a button with an image and a label.
struct Screen {
  Engine engine;
  UiSystem* ui = nullptr;
  // The UI system must be installed before it is looked up. The engine member keeps the scene and
  // system alive while ui points into it.
  explicit Screen(int targets) {
    registerUiTypes();
    installUiSystem(engine);
    ui = engine.system<UiSystem>();
    Scene& s = engine.newScene("Training");
    GameObject* canvas = s.createObject("Canvas");
    canvas->addComponent<Canvas>();
    for (int i = 0; i < targets; ++i) {
      GameObject* b = s.createObject("Target" + std::to_string(i), canvas);
      auto* r = b->addComponent<RectTransform>();
      r->anchor = Vec2(0.0f);
      r->size = Vec2(60.0f);
      // The steps wrap to keep x below 1240 and y below 680: target 24 lands at x = 40 + 1272 %
      // 1200 = 112, y = 40 + 744 % 640 = 144.
      b->transform().localPosition = Vec3(40.0f + (i * 53) % 1200, 40.0f + (i * 31) % 640, 0.0f);
      b->addComponent<Image>();
      b->addComponent<Button>();
      GameObject* label = s.createObject("Points", b);
      label->addComponent<RectTransform>()->fill = true;
      label->addComponent<Label>()->text = "250";
    }
  }
};

void BM_HitTest(benchmark::State& state) {
  Screen screen(static_cast<int>(state.range(0)));
  float x = 0.0f;
  for (auto _ : state) {
    // Sweeps the row y = 360 in steps of 7 up to 1274, then restarts at 0, so the queries cover
    // many positions instead of timing one spot.
    x = x > 1270.0f ? 0.0f : x + 7.0f;
    benchmark::DoNotOptimize(screen.ui->hitTest(Vec2(x, 360.0f)));
  }
}
BENCHMARK(BM_HitTest)->Arg(20)->Arg(200);

void BM_LayoutAllElements(benchmark::State& state) {
  Screen screen(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(screen.ui->elements());
}
BENCHMARK(BM_LayoutAllElements)->Arg(20)->Arg(200);

void BM_RichText(benchmark::State& state) {
  const TextStyle base;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        parseRichText("<b>BEST</b> <color=#ffcc00>12500</color> <size=24>points this round</size>", base));
}
BENCHMARK(BM_RichText);

void BM_SynthesiseClips(benchmark::State& state) {
  // Synthesis runs afresh in each iteration, whereas BM_MixBlock fetches its library before the
  // timed loop.
  for (auto _ : state) benchmark::DoNotOptimize(ClipLibrary::synthesise(1));
}
BENCHMARK(BM_SynthesiseClips)->Unit(benchmark::kMillisecond);

}  // namespace
