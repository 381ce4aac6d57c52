#pragma once
namespace kb {
// Registers the impact markers `PlayerImpact` and `ShowImpact`, the crowd's roar `CrowdRoar` and
// its cheer `CrowdCheer`.
void registerMarkerTypes();
}  // namespace kb
