/*
 * A target draws its points and its move at start, writes the points on its label and attaches its
 * own press handler. A press goes to the spawner of the same family, which plays the move and then
 * adds the points.
 */
#include "training/targets/pointButton.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "training/targets/spawnerScript.h"

namespace kb {

namespace {
// Left undefined, so a family without a specialization below fails to compile instead of reaching
// the wrong spawner.
template <class Family>
struct SpawnerOf;
template <>
struct SpawnerOf<StrikeTargets> {
  using type = spawnerScript;
};
template <>
struct SpawnerOf<CurlTargets> {
  using type = spawnerScript9;
};
}  // namespace

template <class Family>
void PointTarget<Family>::start() {
  // Two independent draws: the value says nothing about the move.
  point = points[static_cast<std::size_t>(Random::range(0, static_cast<int>(points.size())))];
  // The upper bound passed is the size itself, so the index relies on range leaving that bound
  // out.
  dance = dances[static_cast<std::size_t>(Random::range(0, static_cast<int>(dances.size())))];
  GameObject& self = Component::gameObject();
  theText = self.getComponentInChildren<Label>();
  if (Label* label = theText.get()) label->text = std::to_string(point);
  if constexpr (Family::kRandomColour) {
    colour = self.getComponent<Image>();
    const float r = Random::range(0.0f, 1.0f);
    const float g = Random::range(0.0f, 1.0f);
    const float b = Random::range(0.0f, 1.0f);
    if (Image* image = colour.get()) image->color = Color(r, g, b, 1.0f);
  }
  if (Button* button = self.getComponent<Button>()) {
    // The listener keeps a handle and resolves it at press time, so a press does nothing once the
    // target no longer resolves. Inside this block the name hides the object reference above.
    Handle<PointTarget> self(this);
    button->addListener([self] {
      if (PointTarget* t = self.get()) t->onTaskClicked();
    });
  }
}

template <class Family>
void PointTarget<Family>::onTaskClicked() {
  if (auto* spawner = SpawnerOf<Family>::type::instance.get()) {
    spawner->makeMove(dance);
    // Comes last because addScore also destroys the spawner's children, and a spawned target is
    // one of them.
    spawner->addScore(point);
  }
}

template <class Family>
void PointTarget<Family>::onTriggerEnter(Collider& /*other*/) {
  if (Scene* scene = gameObject().scene(); scene && scene->findWithTag("Player")) Log::write("colision is working");
}

// The member bodies are defined in this source file, so a new family needs a line here and a
// matching extern declaration in the header.
template class PointTarget<StrikeTargets>;
template class PointTarget<CurlTargets>;

}  // namespace kb
