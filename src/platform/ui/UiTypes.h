#pragma once
namespace kb {
class Engine;
// Registers Canvas, RectTransform, Label, Slider, Image, Button, PressControl, GridLayout and Panel.
void registerUiTypes();
// Adds pointer routing, keys and axes, canvas layout to the engine.
void installUiSystem(Engine& engine);
}  // namespace kb
