/*
 * Fills the process-wide type registry with the career behaviours. Each entry ties a C++ type to a
 * text name, and that text is separate from the type's own name: renaming a class or alias here
 * leaves the registered name as it was, while changing the text changes what a lookup must ask
 * for. The match-complete panels come from one template and are added by a loop over numbers, the
 * others one by one.
 */
#include "career/CareerTypes.h"

#include <utility>

#include "career/menu/PausePanel.h"
#include "career/menu/SettingsScreen.h"
#include "career/menu/logo.h"
#include "career/menu/refresh.h"
#include "career/panels/EntranceTrigger.h"
#include "career/panels/LevelComplete.h"
#include "career/panels/LevelLock.h"
#include "career/panels/MatchScoreKeeper.h"
#include "career/select/LevelButton.h"
#include "career/select/LevelManager.h"
#include "career/select/LevelSaver.h"
#include "career/select/LevelSelectScript.h"
#include "career/select/LockedLevel.h"
#include "career/timer/Timer.h"
#include "platform/core/TypeRegistry.h"

namespace kb {

namespace {

// The fold runs `add` once per number in the sequence; N counts from 0, so N + 1 turns 0 to 14
// into LevelComplete1 to LevelComplete15.
template <int... N>
void addPanels(TypeRegistry& r, std::integer_sequence<int, N...>) {
  (r.add<LevelComplete<N + 1>>("LevelComplete" + std::to_string(N + 1)), ...);
}

}  // namespace

void registerCareerTypes() {
  auto& r = TypeRegistry::global();
  r.add<LevelManager>("LevelManager");
  r.add<LevelButton>("LevelButton");
  r.add<LockedLevel>("LockedLevel");
  r.add<LevelSelectScript>("LevelSelectScript");
  r.add<LevelSaver>("LevelSaver");

  // A length of 16 would ask for LevelComplete<16>, which the template's static_assert refuses.
  addPanels(r, std::make_integer_sequence<int, 15>{});
  r.add<LevelLock>("LevelLock");
  r.add<MatchScoreKeeper>("MatchScoreKeeper");

  // The entrance triggers keep the letter case the career scenes use.
  r.add<ontrigger>("ontrigger");
  r.add<Ontrigger1>("Ontrigger1");
  r.add<ontrigger2>("ontrigger2");
  r.add<ontrigger3>("ontrigger3");
  r.add<Ontrigger4>("Ontrigger4");
  r.add<Ontrigger5>("Ontrigger5");
  r.add<Ontrigger6>("Ontrigger6");
  r.add<Ontrigger7>("Ontrigger7");
  r.add<ontrigger8>("ontrigger8");
  r.add<Ontrigger9>("Ontrigger9");
  r.add<Ontrigger10>("Ontrigger10");
  r.add<Ontrigger11>("Ontrigger11");
  r.add<Ontrigger12>("Ontrigger12");
  r.add<Ontrigger13>("Ontrigger13");
  r.add<Ontrigger14>("Ontrigger14");
  r.add<Ontrigger15>("Ontrigger15");

  r.add<Timer>("Timer");
  r.add<logo>("logo");
  r.add<SettingsScreen>("SettingsScreen");
  r.add<refresh>("refresh");
  r.add<PausePanel>("PausePanel");
}

}  // namespace kb
