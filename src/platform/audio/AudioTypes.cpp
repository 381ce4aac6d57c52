#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/TypeRegistry.h"

namespace kb {
void registerAudioTypes() { TypeRegistry::global().add<AudioSource>("AudioSource"); }
void installAudioSystem(Engine&) {}
}  // namespace kb
