/*
 * Enters the UI component types in the process-wide type registry under fixed names, and
 * separately gives an engine its UI system.
 */
#include "platform/ui/UiTypes.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace kb {
void registerUiTypes() {
  auto& r = TypeRegistry::global();
  r.add<Canvas>("Canvas");
  r.add<RectTransform>("RectTransform");
  r.add<Label>("Label");
  r.add<Slider>("Slider");
  r.add<Image>("Image");
  r.add<Button>("Button");
  r.add<PressControl>("PressControl");
  r.add<GridLayout>("GridLayout");
  r.add<Panel>("Panel");
}

void installUiSystem(Engine& engine) {
  // A repeated install finds the system already present and returns, so the engine keeps the one
  // it has along with its state.
  if (engine.system<UiSystem>()) return;
  engine.addSystem(std::make_unique<UiSystem>(engine));
}
}  // namespace kb
