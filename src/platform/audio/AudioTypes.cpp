/*
 * Registers AudioSource under its name and gives an engine its audio system, whose three volumes
 * are read from the settings once, at installation.
 */
#include "platform/audio/AudioTypes.h"

#include <memory>

#include "platform/app/Settings.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace kb {
void registerAudioTypes() { TypeRegistry::global().add<AudioSource>("AudioSource"); }

void installAudioSystem(Engine& engine) {
  // A second call leaves the installed system, its volumes included, as it is.
  if (engine.system<AudioSystem>()) return;
  auto audio = std::make_unique<AudioSystem>(engine);
  audio->setMasterVolume(static_cast<float>(Settings::number("audio.master", 1.0)));
  audio->setMusicVolume(static_cast<float>(Settings::number("audio.music", 1.0)));
  audio->setEffectsVolume(static_cast<float>(Settings::number("audio.effects", 1.0)));
  engine.addSystem(std::move(audio));
}
}  // namespace kb
