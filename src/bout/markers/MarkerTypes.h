#pragma once
namespace kb {
// Registers the impact markers `PlayerImpact` and `ShowImpact`.
void registerMarkerTypes();
}  // namespace kb
