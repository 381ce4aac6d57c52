/*
 * Keeps live() in step with attaching and detaching; the destructor removes too, so a destroyed
 * component leaves no dangling pointer.
 */
#include "platform/replay/ReplayTracked.h"

#include "platform/core/LiveList.h"

namespace kb {

const std::vector<ReplayTracked*>& ReplayTracked::live() { return LiveList<ReplayTracked>::all(); }
void ReplayTracked::attached() { LiveList<ReplayTracked>::add(this); }
void ReplayTracked::detached() { LiveList<ReplayTracked>::remove(this); }
ReplayTracked::~ReplayTracked() { LiveList<ReplayTracked>::remove(this); }

}  // namespace kb
