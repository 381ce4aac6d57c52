#pragma once
// The nine hold controls of a bout. Each sits on an on-screen press control and does one thing:
// its flag is true from the press to the release of that press. No sound, no animation, no look
// at the bout; the fighter reads the flags every frame and decides what they mean.
#include "bout/fighter/fighterController.h"
#include "platform/core/Behaviour.h"

namespace kb {

template <bool* Flag>
class HoldControl : public Behaviour {
 public:
  void onPointerDown() override { *Flag = true; }
  void onPointerUp() override { *Flag = false; }
};

using walkBackController = HoldControl<&fighterController::back>;
using walkForwardController = HoldControl<&fighterController::forward>;
using rightPivot = HoldControl<&fighterController::RPivot>;
using LeftPivot = HoldControl<&fighterController::LPivot>;
using moveRight = HoldControl<&fighterController::RMove>;
using Moveleft = HoldControl<&fighterController::LMove>;
using Block = HoldControl<&fighterController::Blocking>;
using LBlock = HoldControl<&fighterController::LBlocking>;
using RBlock = HoldControl<&fighterController::RBlocking>;

}  // namespace kb
