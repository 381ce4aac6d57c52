/*
 * Reads JSON command lines, looks the "cmd" name up in kCommands and runs the handler found there;
 * the Json it returns becomes the answer. Handlers report most failures by throwing, and handle()
 * turns the exception into an answer with "ok" false. Objects are named by selector texts,
 * resolved anew for a command through selectOne or selectAll. Input commands only queue events, so
 * a step or until has to follow for frames to run. The quit flag, the log mark, the pointer
 * counter and the held pointers last between commands.
 */
#include "platform/automation/Console.h"

#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/automation/Selector.h"
#include "platform/automation/Values.h"
#include "platform/core/Binding.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/TypeRegistry.h"
#include "platform/store/ProgressStore.h"

namespace kb {
namespace {

// Without an audio system the list is empty, so the "audio" command still succeeds.
std::vector<AudioEvent> takeAudioEvents(Engine& engine) {
  if (auto* audio = engine.system<AudioSystem>()) return audio->takeEvents();
  return {};
}

// Its text goes to the user as the answer's "error", so messages are worded for whoever typed the
// command.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The key is checked first because the const operator[] of the JSON library has no defined result
// for a missing key. The returned reference lives only as long as `cmd`.
const Json& need(const Json& cmd, const char* key) {
  if (!cmd.contains(key)) throw CommandError(std::string("missing \"") + key + "\"");
  return cmd[key];
}

std::string needText(const Json& cmd, const char* key) {
  const Json& v = need(cmd, key);
  if (!v.is_string()) throw CommandError(std::string("\"") + key + "\" must be a text");
  return v.get<std::string>();
}

double needNumber(const Json& cmd, const char* key) {
  const Json& v = need(cmd, key);
  if (!v.is_number()) throw CommandError(std::string("\"") + key + "\" must be a number");
  return v.get<double>();
}

// A write the file did not take is not done, though the session keeps it.
void saved(bool done) {
  if (done) return;
  throw CommandError("not saved: " + ProgressStore::status().problem +
                     "; kept for this session and saved when the store takes writes again");
}

// Returns a selection whose object is set, so callers use it without a null check. A faulty
// selector is reported with its own message, ahead of the plain "no object matches".
Selection selectOne(Scene& scene, const std::string& target) {
  std::string error;
  Selection s = selectFirst(scene, target, error);
  if (!error.empty()) throw CommandError(error);
  if (!s.object) throw CommandError("no object matches '" + target + "'");
  return s;
}

// One line of at most `max` bytes; the rest of a longer line is skipped (`tooLong`).
bool readLine(std::istream& in, std::string& line, std::size_t max, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::streambuf* buffer = in.rdbuf();
  for (;;) {
    const int c = buffer->sbumpc();
    // A last line that lacks its newline still counts as a line; only an end of input with nothing
    // read stops the caller.
    if (c == std::char_traits<char>::eof()) return !line.empty() || tooLong;
    if (c == '\n') return true;
    // Bytes past the limit are still consumed up to the newline, so the next read begins at the
    // next command and not in the middle of this one.
    if (line.size() < max) line.push_back(static_cast<char>(c));
    else tooLong = true;
  }
}

}  // namespace

// Every command of the console; the README's table lists the same names.
const AutomationConsole::Command AutomationConsole::kCommands[] = {
    {"quit", &AutomationConsole::quitCommand},   {"load", &AutomationConsole::load},
    {"step", &AutomationConsole::step},          {"until", &AutomationConsole::until},
    {"press", &AutomationConsole::press},        {"release", &AutomationConsole::release},
    {"click", &AutomationConsole::click},        {"key", &AutomationConsole::key},
    {"axis", &AutomationConsole::axis},          {"call", &AutomationConsole::call},
    {"get", &AutomationConsole::getField},       {"set", &AutomationConsole::setField},
    {"find", &AutomationConsole::find},          {"dump", &AutomationConsole::dump},
    {"store", &AutomationConsole::store},        {"store_put", &AutomationConsole::storePut},
    {"store_clear", &AutomationConsole::storeClear}, {"log", &AutomationConsole::log},
    {"audio", &AutomationConsole::audio},        {"status", &AutomationConsole::statusCommand},
};

std::vector<std::string> AutomationConsole::commandNames() {
  std::vector<std::string> names;
  for (const Command& c : kCommands) names.emplace_back(c.name);
  return names;
}

// A delta that is zero, negative or NaN falls back to 1/60 s, so the division in step() has a
// positive divisor. The log mark starts at the present end of the log, so "log" leaves out lines
// written before the console existed.
AutomationConsole::AutomationConsole(Engine& engine, double dt) : engine_(engine), dt_(dt > 0 ? dt : 1.0 / 60.0) {
  logMark_ = Log::written();
}

int AutomationConsole::run(std::istream& in, std::ostream& out) {
  std::string line;
  bool quit = false, tooLong = false;
  while (!quit && readLine(in, line, kMaxLineBytes, tooLong)) {
    if (tooLong) {
      out << Json{{"ok", false}, {"error", "a command line is longer than " + std::to_string(kMaxLineBytes >> 20) + " MB"}}.dump()
          << '\n';
      out.flush();
      continue;
    }
    // Blank lines get no answer at all; '\r' is in the set so that an empty line ending in CRLF
    // counts as blank too.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    out << handle(line, quit) << '\n';
    out.flush();
  }
  return 0;
}

// Parsing, lookup and the handler share one try block, so an exception derived from std::exception
// costs only this command and the console goes on with the next line.
std::string AutomationConsole::handle(const std::string& line, bool& quit) {
  Json answer;
  try {
    Json cmd;
    std::string error;
    if (!readJson(line, cmd, error, JsonLimits{kMaxLineBytes, kMaxDepth, false}))
      throw CommandError("malformed command: " + error);
    if (!cmd.is_object()) throw CommandError("a command must be a JSON object");
    const std::string name = needText(cmd, "cmd");
    const Command* command = nullptr;
    for (const Command& c : kCommands)
      if (name == c.name) command = &c;
    if (!command) throw CommandError("unknown command '" + name + "'");
    answer = (this->*command->run)(cmd);
    // A handler's own "ok" is left alone: until() returns false with its time-out answer, which
    // also carries the status fields that an exception could not.
    if (!answer.contains("ok")) answer["ok"] = true;
  } catch (const std::exception& e) {
    answer = Json{{"ok", false}, {"error", e.what()}};
  }
  quit = quit_;
  // Invalid UTF-8 in a value must not break the answer line.
  return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json AutomationConsole::status() const {
  const auto& t = engine_.time();
  return Json{{"ok", true},
              {"scene", engine_.scene().name()},
              {"frame", t.frame},
              {"time", t.time},
              {"unscaled", t.unscaledTime},
              {"timeScale", t.timeScale}};
}

Json AutomationConsole::stepFrames(long frames) {
  // Stops early once the engine is asked to quit, so fewer frames than requested may run; the
  // "frame" value in the answer shows how far it got.
  for (long i = 0; i < frames && !engine_.quitRequested(); ++i) engine_.frame(dt_);
  return status();
}

Json AutomationConsole::quitCommand(const Json&) {
  // Only sets the member; handle() copies it to the caller's flag, so run() still writes this
  // answer before it leaves its loop.
  quit_ = true;
  return Json{{"ok", true}};
}

Json AutomationConsole::load(const Json& cmd) {
  std::string error;
  if (!engine_.loadNow(needText(cmd, "scene"), &error)) throw CommandError(error);
  return Json{{"ok", true}, {"scene", engine_.scene().name()}};
}

// Runs one frame when neither key is given; "frames" wins over "seconds" if both are.
Json AutomationConsole::step(const Json& cmd) {
  constexpr double kMaxFrames = 1e8;
  double frames = 1;
  if (cmd.contains("frames")) {
    frames = needNumber(cmd, "frames");
    if (!(frames >= 0 && frames <= kMaxFrames) || frames != std::floor(frames))
      throw CommandError("\"frames\" must be a whole number from 0 to 100000000");
  } else if (cmd.contains("seconds")) {
    const double s = needNumber(cmd, "seconds");
    if (!(s >= 0 && s <= 1e6)) throw CommandError("\"seconds\" must be from 0 to 1000000");
    // Seconds are rounded to the nearest whole frame: 0.5 s at 1/60 gives 30. The frame limit is
    // checked again because a small delta can exceed it within the allowed seconds: 1000000 s at
    // 1/120 would be 120000000 frames.
    frames = std::round(s / dt_);
    if (frames > kMaxFrames) throw CommandError("\"seconds\" come to more than 100000000 frames");
  }
  return stepFrames(static_cast<long>(frames));
}

// Runs frames until a scene is current or a log line appears. The condition is tested before the
// time limit on each pass, so reaching it in the last permitted frame still succeeds, and a limit
// of 0 tests once without running a frame.
Json AutomationConsole::until(const Json& cmd) {
  const double limit = needNumber(cmd, "seconds");
  if (!(limit >= 0 && limit <= 1e6)) throw CommandError("\"seconds\" must be from 0 to 1000000");
  const double start = engine_.time().unscaledTime;
  // Returns a null Json while there is time left, otherwise the failure answer. A requested quit
  // counts as a time-out, since the wait could not go on. The limit is in unscaled time, so the
  // game's time scale does not stretch it; the 1e-9 absorbs rounding in the summed deltas, which
  // could otherwise cost an extra frame.
  const auto timedOut = [&](const std::string& what) {
    if (engine_.time().unscaledTime - start < limit - 1e-9 && !engine_.quitRequested()) return Json();
    Json a = status();
    a["ok"] = false;
    a["error"] = what + " within " + std::to_string(limit) + " s";
    return a;
  };
  if (cmd.contains("scene")) {
    const std::string scene = needText(cmd, "scene");
    while (engine_.scene().name() != scene) {
      if (Json a = timedOut("scene '" + scene + "' not reached"); !a.is_null()) return a;
      engine_.frame(dt_);
    }
    return status();
  }
  if (cmd.contains("log")) {
    const std::string wanted = needText(cmd, "log");
    // Only lines written after the command began can match. The mark is local, so waiting here
    // takes nothing away from what "log" reports later.
    std::size_t mark = Log::written();
    while (true) {
      for (const auto& l : Log::since(mark))
        if (l == wanted) return status();
      // Moved up before the next frame runs, so the next pass looks only at lines that frame
      // added.
      mark = Log::written();
      if (Json a = timedOut("log line not written"); !a.is_null()) return a;
      engine_.frame(dt_);
    }
  }
  throw CommandError("until needs \"scene\" or \"log\"");
}

Json AutomationConsole::press(const Json& cmd) { return pointer(cmd, true, false); }
Json AutomationConsole::release(const Json& cmd) { return pointer(cmd, false, true); }
Json AutomationConsole::click(const Json& cmd) { return pointer(cmd, true, true); }

Json AutomationConsole::key(const Json& cmd) {
  const std::string key = needText(cmd, "key");
  // Down and up are queued together, so no frame runs between them and a key cannot be held
  // through this command.
  engine_.input().push(KeyEvent{key, true});
  engine_.input().push(KeyEvent{key, false});
  return Json{{"ok", true}};
}

Json AutomationConsole::axis(const Json& cmd) {
  const std::string axis = needText(cmd, "name");
  engine_.input().push(AxisEvent{axis, numberInRange<float>(need(cmd, "value"))});
  return Json{{"ok", true}};
}

// Serves press (down only), release (up only) and click (both). A press remembers its pointer id
// under the object, and the matching release sends that id, so the up event belongs to the earlier
// down; a click needs no entry because it ends its own pointer.
Json AutomationConsole::pointer(const Json& cmd, bool down, bool up) {
  Selection s = selectOne(engine_.scene(), needText(cmd, "target"));
  if (!s.object->activeInHierarchy()) throw CommandError("'" + s.object->path() + "' is not active");
  if (down) {
    const int id = nextPointer_++;
    // The event carries the target's handle, and its position is a fixed zero rather than a place
    // on the object.
    engine_.input().push(PointerDown{id, Vec2{0.0f}, Handle<GameObject>(s.object)});
    if (up)
      engine_.input().push(PointerUp{id});
    else
      heldPointers_[s.object] = id;
  } else {
    auto it = heldPointers_.find(s.object);
    if (it == heldPointers_.end()) throw CommandError("'" + s.object->path() + "' is not pressed");
    engine_.input().push(PointerUp{it->second});
    heldPointers_.erase(it);
  }
  return Json{{"ok", true}};
}

Json AutomationConsole::getField(const Json& cmd) {
  if (cmd.contains("static")) return Json{{"ok", true}, {"value", getStatic(engine_, needText(cmd, "static"))}};
  Selection s = selectOne(engine_.scene(), needText(cmd, "target"));
  return Json{{"ok", true}, {"value", readField(s, needText(cmd, "field"))}};
}

Json AutomationConsole::setField(const Json& cmd) {
  // Fetched before anything else, so a command without "value" fails with nothing written.
  const Json& value = need(cmd, "value");
  if (cmd.contains("static")) {
    setStatic(engine_, needText(cmd, "static"), value);
    return Json{{"ok", true}};
  }
  Selection s = selectOne(engine_.scene(), needText(cmd, "target"));
  writeField(engine_.scene(), s, needText(cmd, "field"), value);
  return Json{{"ok", true}};
}

// A selector ending in "#Type" calls the operation on that component alone; a plain one tries the
// object's live components in order and stops at the first that has it. A missing "arg" is passed
// as null.
Json AutomationConsole::call(const Json& cmd) {
  const std::string target = needText(cmd, "target");
  const std::string op = needText(cmd, "op");
  Selection s = selectOne(engine_.scene(), target);
  const Json arg = cmd.value("arg", Json());
  try {
    if (s.component) {
      if (!callOperation(*s.component, op, arg)) throw CommandError("'" + target + "' has no operation '" + op + "'");
      return Json{{"ok", true}};
    }
    for (const auto& c : s.object->components())
      if (c->alive() && callOperation(*c, op, arg)) return Json{{"ok", true}};
  } catch (const FieldError& e) {
    throw CommandError("the argument of '" + op + "': " + e.what());
  }
  throw CommandError("no component of '" + target + "' has an operation '" + op + "'");
}

// Unlike the commands built on selectOne, no match is a success here, with an empty list.
Json AutomationConsole::find(const Json& cmd) {
  std::string error;
  auto all = selectAll(engine_.scene(), needText(cmd, "target"), error);
  if (!error.empty()) throw CommandError(error);
  Json objects = Json::array();
  for (const auto& s : all) objects.push_back(describeObject(*s.object));
  return Json{{"ok", true}, {"objects", objects}};
}

Json AutomationConsole::dump(const Json& cmd) {
  Selection s = selectOne(engine_.scene(), needText(cmd, "target"));
  return Json{{"ok", true}, {"components", dumpComponents(*s.object)}};
}

Json AutomationConsole::store(const Json&) {
  Json store = Json::object();
  for (const auto& e : ProgressStore::all()) {
    if (e.isInt)
      store[e.key] = Json{{"int", e.intValue}};
    else
      store[e.key] = Json{{"text", e.textValue}};
  }
  const ProgressStore::Status st = ProgressStore::status();
  // Indexed by the numeric value of the status kind, so the texts must stay in the order of that
  // enumeration.
  static const char* kStates[] = {"saved", "memory", "not saved"};
  Json answer{{"ok", true}, {"store", store}, {"state", kStates[static_cast<int>(st.kind)]}};
  if (!st.problem.empty()) answer["problem"] = st.problem;
  return answer;
}

Json AutomationConsole::storePut(const Json& cmd) {
  const std::string key = needText(cmd, "key");
  // "int" is looked at first and wins if both keys are present.
  if (cmd.contains("int")) {
    const Json& v = cmd["int"];
    if (!v.is_number_integer() || v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX)
      throw CommandError("\"int\" must be a 32-bit integer, from -2147483648 to 2147483647");
    saved(ProgressStore::setInt(key, static_cast<std::int32_t>(v.get<long long>())));
  } else if (cmd.contains("text")) {
    saved(ProgressStore::setString(key, needText(cmd, "text")));
  } else {
    throw CommandError("store_put needs \"int\" or \"text\"");
  }
  return Json{{"ok", true}};
}

Json AutomationConsole::storeClear(const Json&) {
  saved(ProgressStore::deleteAll());
  return Json{{"ok", true}};
}

Json AutomationConsole::log(const Json&) {
  // Takes the lines since the last "log" command, then moves the mark so the next one starts after
  // them.
  Json lines = Log::since(logMark_);
  logMark_ = Log::written();
  return Json{{"ok", true}, {"lines", lines}};
}

Json AutomationConsole::audio(const Json&) {
  Json events = Json::array();
  for (const auto& e : takeAudioEvents(engine_))
    events.push_back(Json{{"time", e.time}, {"object", e.object}, {"clip", e.clip}, {"event", e.event}});
  return Json{{"ok", true}, {"events", events}};
}

Json AutomationConsole::statusCommand(const Json&) { return status(); }

}  // namespace kb
