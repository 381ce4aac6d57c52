#pragma once
// The clip names a scene may play: every text in the fields of its components, templates
// included (audio sources name their clip, markers and props the clip they play at a point).
// Texts that name no clip are passed over by ClipLibrary::prepare.
#include <string>
#include <vector>

namespace kb {

class Scene;

std::vector<std::string> textsInFields(const Scene& scene);

}  // namespace kb
