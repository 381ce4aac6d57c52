/*
 * Resolves a selector text to scene objects and, where it has "#Type" parts, to a component on
 * them. selectAll splits the text, checks the type names, finds objects by the base and keeps
 * those that have all the types; selectFirst takes the first of these. A search without matches
 * leaves `error` untouched, and a text already in it is taken for a failure, so callers must pass
 * it in empty.
 */
#include "platform/automation/Selector.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace kb {
namespace {

bool isControl(const GameObject& o) { return o.getComponent<Button>() || o.getComponent<PressControl>(); }

// The whole text must be equal, so "text=Play" does not find a control labelled "Play again".
bool labelReads(const GameObject& o, const std::string& text) {
  for (Label* l : o.getComponentsInChildren<Label>(true))
    if (l->text == text) return true;
  return false;
}

bool boundTo(const GameObject& o, const std::string& what) {
  if (const Button* b = o.getComponent<Button>())
    for (const auto& bind : b->onClick)
      if (bind.describe() == what) return true;
  if (const PressControl* p = o.getComponent<PressControl>()) {
    for (const auto& bind : p->onPress)
      if (bind.describe() == what) return true;
    for (const auto& bind : p->onRelease)
      if (bind.describe() == what) return true;
  }
  return false;
}

Component* componentNamed(const GameObject& o, const std::string& type) {
  for (const auto& c : o.components())
    if (c->alive() && c->type() && c->type()->name == type) return c.get();
  return nullptr;
}

// A "text=" or "binds=" prefix searches controls only and may find several; other texts are taken
// as a path and give one object at most.
std::vector<GameObject*> baseMatches(Scene& scene, const std::string& base, std::string& error) {
  std::vector<GameObject*> out;
  if (base.rfind("text=", 0) == 0) {
    const std::string text = base.substr(5);
    scene.forEachObject([&](GameObject& o) {
      if (isControl(o) && labelReads(o, text)) out.push_back(&o);
    });
  } else if (base.rfind("binds=", 0) == 0) {
    const std::string what = base.substr(6);
    scene.forEachObject([&](GameObject& o) {
      if (isControl(o) && boundTo(o, what)) out.push_back(&o);
    });
  } else if (base.empty()) {
    error = "empty selector";
  } else if (GameObject* o = scene.findByPath(base)) {
    out.push_back(o);
  }
  return out;
}

}  // namespace

std::vector<Selection> selectAll(Scene& scene, const std::string& selector, std::string& error) {
  // The base, then "#Type" parts: "#A#B" is "objects with A, then their B". One pass, so a
  // selector of a hundred thousand '#' costs no more than its length.
  const std::size_t firstHash = selector.find('#');
  // "Menu#A#B" gives the base "Menu" and the types A and B. Without a '#', firstHash is npos:
  // substr takes the whole text and the loop below does not run.
  const std::string base = selector.substr(0, firstHash);
  std::vector<std::string> types;
  for (std::size_t at = firstHash; at != std::string::npos;) {
    const std::size_t next = selector.find('#', at + 1);
    types.push_back(selector.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    at = next;
  }
  // Checked before the search, so a misspelled type is an error and not just an empty result.
  for (const auto& t : types)
    if (!TypeRegistry::global().find(t)) {
      error = "unknown component type '" + t + "'";
      return {};
    }
  std::vector<GameObject*> objects;
  std::size_t firstType = 0;
  if (base.empty()) {
    if (types.empty()) {
      error = "empty selector";
      return {};
    }
    scene.forEachObject([&](GameObject& o) {
      if (componentNamed(o, types[0])) objects.push_back(&o);
    });
    // "#Type" on its own picks that component; "#A#B" goes on to B.
    if (types.size() > 1) firstType = 1;
  } else {
    objects = baseMatches(scene, base, error);
    if (!error.empty()) return {};
  }
  std::vector<Selection> out;
  for (GameObject* o : objects) {
    // The component stays null when the selector names no type, which marks the object as a whole.
    Selection s{o, nullptr};
    bool ok = true;
    for (std::size_t i = firstType; i < types.size(); ++i) {
      // All the types are looked up on the same object and the last one is what the selection
      // keeps: "Menu#A#B" yields B, but only if A is there too.
      s.component = componentNamed(*o, types[i]);
      ok = ok && s.component;
    }
    if (ok) out.push_back(s);
  }
  return out;
}

Selection selectFirst(Scene& scene, const std::string& selector, std::string& error) {
  auto all = selectAll(scene, selector, error);
  // An empty Selection stands for both an error and no match; `error` tells them apart.
  if (all.empty()) return {};
  return all.front();
}

}  // namespace kb
