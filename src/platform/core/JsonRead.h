#pragma once
// Every JSON text the game reads from outside (data files, the user's settings, console lines)
// goes through here, so none can be so large or so deeply nested that reading it, or the code
// that walks it, runs out of memory or stack: past a limit the text is refused with a message
// that says which limit, and nothing of it is built.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/TypeInfo.h"

namespace kb {

struct JsonLimits {
  std::size_t maxBytes = 64u << 20;  // the largest text
  int maxDepth = 256;                // the deepest nesting of lists and objects
  bool comments = false;             // // and /* */ comments allowed
};

// Parses `text` into `out`; false with `error` set ("not valid JSON: ...", "nested deeper than
// ...", "larger than ...") otherwise.
bool readJson(std::string_view text, Json& out, std::string& error, const JsonLimits& limits = {});
// The same for a file, which is not read at all when it is larger than the limit.
bool readJsonFile(const std::filesystem::path& file, Json& out, std::string& error, const JsonLimits& limits = {});

}  // namespace kb
