/*
 * Binds each training behaviour to a string in the global type registry. Scene files and the
 * console use that string, so changing one here cuts off scenes that still carry the old name.
 */
#include "training/TrainingTypes.h"

#include "platform/core/TypeRegistry.h"
#include "training/drills/DestroyBtn.h"
#include "training/drills/PunchingBagCtrl.h"
#include "training/drills/SFXCtrl.h"
#include "training/drills/SFXSpawner.h"
#include "training/drills/barbellSFX.h"
#include "training/drills/buzzerGarbage.h"
#include "training/drills/taunt.h"
#include "training/panels/SceneAfterDelay.h"
#include "training/panels/trainPanel.h"
#include "training/round/GameController.h"
#include "training/round/HsText.h"
#include "training/round/HsText2.h"
#include "training/targets/pointButton.h"
#include "training/targets/spawnerScript.h"

namespace kb {
void registerTrainingTypes() {
  auto& r = TypeRegistry::global();
  r.add<GameController>("GameController");
  r.add<HsText>("HsText");
  r.add<HsText2>("HsText2");
  r.add<spawnerScript>("spawnerScript");
  // Has no header of its own name among the includes, as is also true of pointButton9, Training
  // and Tutorial, so one header can supply several of these types.
  r.add<spawnerScript9>("spawnerScript9");
  r.add<pointButton>("pointButton");
  r.add<pointButton9>("pointButton9");
  r.add<PunchingBagCtrl>("PunchingBagCtrl");
  r.add<taunt>("taunt");
  r.add<barbellSFX>("barbellSFX");
  r.add<buzzerGarbage>("buzzerGarbage");
  r.add<DestroyBtn>("DestroyBtn");
  r.add<SFXSpawner>("SFXSpawner");
  // The SFX record is edited as part of this behaviour and is not a behaviour itself, so it gets
  // no line here.
  r.add<SFXCtrl>("SFXCtrl");
  r.add<trainPanel>("trainPanel");
  r.add<Training>("Training");
  r.add<Tutorial>("Tutorial");
}
}  // namespace kb
