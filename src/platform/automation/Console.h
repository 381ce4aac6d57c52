#pragma once
// The automation console: one JSON command per line in, exactly one JSON answer per line out.
// Frames advance only through "step" and "until", each by the fixed unscaled delta. The
// commands are one table (name -> handler); the README's command table is checked against it.
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"

namespace kb {

class AutomationConsole {
 public:
  // The longest command line read; a longer one is answered with an error and skipped.
  static constexpr std::size_t kMaxLineBytes = 8u << 20;
  // The deepest nesting of lists and objects in a command.
  static constexpr int kMaxDepth = 128;

  AutomationConsole(Engine& engine, double dt);

  // Answers one command line; sets `quit` on {"cmd":"quit"}.
  std::string handle(const std::string& line, bool& quit);
  // Reads commands until end of input or quit, answering each on `out` (flushed per line).
  int run(std::istream& in, std::ostream& out);

  // The names of every command, in the table's order.
  static std::vector<std::string> commandNames();

 private:
  struct Command {
    const char* name;
    Json (AutomationConsole::*run)(const Json& cmd);
  };
  static const Command kCommands[];

  Json status() const;
  Json stepFrames(long frames);

  Json quitCommand(const Json& cmd);
  Json load(const Json& cmd);
  Json step(const Json& cmd);
  Json until(const Json& cmd);
  Json press(const Json& cmd);
  Json release(const Json& cmd);
  Json click(const Json& cmd);
  Json key(const Json& cmd);
  Json axis(const Json& cmd);
  Json call(const Json& cmd);
  Json getField(const Json& cmd);
  Json setField(const Json& cmd);
  Json find(const Json& cmd);
  Json dump(const Json& cmd);
  Json store(const Json& cmd);
  Json storePut(const Json& cmd);
  Json storeClear(const Json& cmd);
  Json log(const Json& cmd);
  Json audio(const Json& cmd);
  Json statusCommand(const Json& cmd);
  Json pointer(const Json& cmd, bool down, bool up);

  Engine& engine_;
  double dt_;
  bool quit_ = false;
  std::size_t logMark_ = 0;
  int nextPointer_ = 1;
  std::map<GameObject*, int> heldPointers_;
};

}  // namespace kb
