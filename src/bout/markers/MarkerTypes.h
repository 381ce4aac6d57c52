#pragma once
namespace kb {
// Registers the impact markers `PlayerImpact` and `ShowImpact`, and the crowd's roar `CrowdRoar`.
void registerMarkerTypes();
}  // namespace kb
