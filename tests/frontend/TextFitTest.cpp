// Text fits its box on every screen the game runs on: every label of every scene (panels,
// buttons, end panels and the hidden ones included) at 1280x720, a phone's 720x1280 portrait and
// its 2400x1080 landscape wraps or shrinks, and never spills over.
#include <gtest/gtest.h>

#include "frontend/Font.h"
#include "frontend/TextLayout.h"
#include "frontend/UiRenderer.h"
#include "game_registry.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiSystem.h"

namespace kb {
namespace {

TEST(TextFit, AHeadlineTooLongForItsBoxWrapsThenShrinks) {
  const Font font = Font::standard();
  TextStyle st;
  st.size = 40;
  st.bold = true;
  const std::vector<TextRun> runs = {{"Knock them down in the ring tonight: the title bout of the year", st}};
  struct Case {
    float w, h;
  } boxes[] = {{600, 200}, {600, 50}, {120, 40}, {40, 400}};
  for (const Case& b : boxes) {
    SCOPED_TRACE(std::to_string(b.w) + "x" + std::to_string(b.h));
    const TextBlock t = fitText(font, runs, 1.0f, b.w, b.h, "center");
    EXPECT_LE(t.width, b.w + 0.5f);
    EXPECT_LE(t.height, b.h + 0.5f);
    EXPECT_FALSE(t.glyphs.empty());
  }
  // Room enough: it is laid out as it is.
  const TextBlock roomy = fitText(font, runs, 1.0f, 2000, 200, "left");
  EXPECT_EQ(roomy.lines, 1);
  EXPECT_FLOAT_EQ(roomy.height, layoutText(font, runs, 1.0f, 2000, "left").height);
}

TEST(TextFit, EveryLabelOfEverySceneFitsItsBoxOnEachScreen) {
  const Font font = Font::standard();
  ProgressStore::openInMemory();
  auto engine = createGameEngine();
  UiSystem& ui = *engine->system<UiSystem>();
  const struct {
    int w, h;
  } screens[] = {{1280, 720}, {720, 1280}, {2400, 1080}};
  int checked = 0;
  for (const std::string& scene : engine->catalogue().names("scenes")) {
    ASSERT_TRUE(engine->loadNow(scene));
    engine->frame(1.0 / 60.0);  // lists and labels filled at start
    for (const auto& s : screens) {
      ui.setScreenSize(s.w, s.h);
      for (Label* label : engine->scene().findComponents<Label>(true)) {
        if (label->text.empty()) continue;
        const auto box = ui.layout().screenRect(label->gameObject());
        const auto scale = ui.layout().pixelScale(label->gameObject());
        if (!box || !scale || box->w <= 0 || box->h <= 0) continue;
        const TextBlock t = fitLabel(font, labelRuns(*label), *box, *scale, label->align);
        SCOPED_TRACE(scene + " " + std::to_string(s.w) + "x" + std::to_string(s.h) + " \"" + label->text + "\"");
        EXPECT_LE(t.width, box->w + 0.5f);
        EXPECT_LE(t.height, box->h + 0.5f);
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 1000);
  ProgressStore::close();
}

}  // namespace
}  // namespace kb
