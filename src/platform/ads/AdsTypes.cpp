#include "platform/ads/AdsTypes.h"

namespace kb {
void registerServiceTypes() {}
void installServiceSystems(Engine&) {}
}  // namespace kb
