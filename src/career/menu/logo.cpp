/*
 * Opens the main menu through a delayed call that names its method as text.
 */
#include "career/menu/logo.h"

#include "platform/core/Engine.h"

namespace kb {

void logo::start() { invoke("logoDelay", kSplashSeconds); }

void logo::logoDelay() { Scenes::load("MainMenu"); }

}  // namespace kb
