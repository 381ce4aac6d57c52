/*
 * Forwards shorthand accessors to the owning object; only activeInHierarchy copes without an
 * owner, answering false, so the others need one.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"

namespace kb {

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::tag() const { return owner_->tag; }
const std::string& Component::name() const { return owner_->name; }
bool Component::activeInHierarchy() const { return owner_ && owner_->activeInHierarchy(); }

}  // namespace kb
