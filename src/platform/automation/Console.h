#pragma once
// The automation console: one JSON command per line in, exactly one JSON answer per line out.
// Frames advance only through "step" and "until", each by the fixed unscaled delta.
#include <istream>
#include <map>
#include <ostream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"

namespace kb {

class AutomationConsole {
 public:
  AutomationConsole(Engine& engine, double dt);

  // Answers one command line; sets `quit` on {"cmd":"quit"}.
  std::string handle(const std::string& line, bool& quit);
  // Reads commands until end of input or quit, answering each on `out` (flushed per line).
  int run(std::istream& in, std::ostream& out);

 private:
  Json dispatch(const Json& cmd, bool& quit);
  Json status() const;
  Json stepFrames(long frames);
  Json until(const Json& cmd);
  Json pointer(const Json& cmd, bool down, bool up);
  Json getField(const Json& cmd);
  Json setField(const Json& cmd);
  Json call(const Json& cmd);
  Json find(const Json& cmd);
  Json dump(const Json& cmd);

  Engine& engine_;
  double dt_;
  std::size_t logMark_ = 0;
  int nextPointer_ = 1;
  std::map<GameObject*, int> heldPointers_;
};

}  // namespace kb
