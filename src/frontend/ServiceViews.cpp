#include "frontend/ServiceViews.h"

namespace kb {

void ServiceViews::update(Engine&) {}
bool ServiceViews::handle(const SDL_Event&, const Vec2&, const Vec2&) { return false; }
void ServiceViews::draw(UiBatch&, int, int) {}

}  // namespace kb
