#include "platform/automation/Console.h"

#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/automation/Selector.h"
#include "platform/core/Binding.h"
#include "platform/automation/Values.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/store/ProgressStore.h"

namespace kb {
namespace {

std::vector<AudioEvent> takeAudioEvents(Engine& engine) {
  if (auto* audio = engine.system<AudioSystem>()) return audio->takeEvents();
  return {};
}

struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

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

}  // namespace

AutomationConsole::AutomationConsole(Engine& engine, double dt) : engine_(engine), dt_(dt > 0 ? dt : 1.0 / 60.0) {
  logMark_ = Log::written();
}

int AutomationConsole::run(std::istream& in, std::ostream& out) {
  std::string line;
  bool quit = false;
  while (!quit && std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    out << handle(line, quit) << '\n';
    out.flush();
  }
  return 0;
}

std::string AutomationConsole::handle(const std::string& line, bool& quit) {
  Json answer;
  try {
    Json cmd = Json::parse(line);
    if (!cmd.is_object()) throw CommandError("a command must be a JSON object");
    answer = dispatch(cmd, quit);
    if (!answer.contains("ok")) answer["ok"] = true;
  } catch (const Json::exception& e) {
    answer = Json{{"ok", false}, {"error", std::string("malformed command: ") + e.what()}};
  } catch (const std::exception& e) {
    answer = Json{{"ok", false}, {"error", e.what()}};
  }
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
  for (long i = 0; i < frames && !engine_.quitRequested(); ++i) engine_.frame(dt_);
  return status();
}

Json AutomationConsole::dispatch(const Json& cmd, bool& quit) {
  const std::string name = needText(cmd, "cmd");
  if (name == "quit") {
    quit = true;
    return Json{{"ok", true}};
  }
  if (name == "load") {
    const std::string scene = needText(cmd, "scene");
    std::string error;
    if (!engine_.loadNow(scene, &error)) throw CommandError(error);
    return Json{{"ok", true}, {"scene", engine_.scene().name()}};
  }
  if (name == "step") {
    long frames = 1;
    if (cmd.contains("frames")) {
      const double f = needNumber(cmd, "frames");
      if (f < 0 || f > 1e8 || f != std::floor(f)) throw CommandError("\"frames\" must be a whole number from 0");
      frames = static_cast<long>(f);
    } else if (cmd.contains("seconds")) {
      const double s = needNumber(cmd, "seconds");
      if (s < 0 || s > 1e6) throw CommandError("\"seconds\" out of range");
      frames = std::lround(s / dt_);
    }
    return stepFrames(frames);
  }
  if (name == "until") return until(cmd);
  if (name == "press") return pointer(cmd, true, false);
  if (name == "release") return pointer(cmd, false, true);
  if (name == "click") return pointer(cmd, true, true);
  if (name == "key") {
    const std::string key = needText(cmd, "key");
    engine_.input().push(KeyEvent{key, true});
    engine_.input().push(KeyEvent{key, false});
    return Json{{"ok", true}};
  }
  if (name == "axis") {
    const std::string axis = needText(cmd, "name");
    engine_.input().push(AxisEvent{axis, static_cast<float>(needNumber(cmd, "value"))});
    return Json{{"ok", true}};
  }
  if (name == "call") return call(cmd);
  if (name == "get") return getField(cmd);
  if (name == "set") return setField(cmd);
  if (name == "find") return find(cmd);
  if (name == "dump") return dump(cmd);
  if (name == "store") {
    Json store = Json::object();
    for (const auto& e : ProgressStore::all()) {
      if (e.isInt)
        store[e.key] = Json{{"int", e.intValue}};
      else
        store[e.key] = Json{{"text", e.textValue}};
    }
    const ProgressStore::Status st = ProgressStore::status();
    static const char* kStates[] = {"saved", "memory", "not saved"};
    Json answer{{"ok", true}, {"store", store}, {"state", kStates[static_cast<int>(st.kind)]}};
    if (!st.problem.empty()) answer["problem"] = st.problem;
    return answer;
  }
  if (name == "store_put") {
    const std::string key = needText(cmd, "key");
    if (cmd.contains("int")) {
      const Json& v = cmd["int"];
      if (!v.is_number_integer() || v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX)
        throw CommandError("\"int\" must be a 32-bit integer");
      saved(ProgressStore::setInt(key, static_cast<std::int32_t>(v.get<long long>())));
    } else if (cmd.contains("text")) {
      saved(ProgressStore::setString(key, needText(cmd, "text")));
    } else {
      throw CommandError("store_put needs \"int\" or \"text\"");
    }
    return Json{{"ok", true}};
  }
  if (name == "store_clear") {
    saved(ProgressStore::deleteAll());
    return Json{{"ok", true}};
  }
  if (name == "log") {
    Json lines = Log::since(logMark_);
    logMark_ = Log::written();
    return Json{{"ok", true}, {"lines", lines}};
  }
  if (name == "audio") {
    Json events = Json::array();
    for (const auto& e : takeAudioEvents(engine_))
      events.push_back(Json{{"time", e.time}, {"object", e.object}, {"clip", e.clip}, {"event", e.event}});
    return Json{{"ok", true}, {"events", events}};
  }
  if (name == "status") return status();
  throw CommandError("unknown command '" + name + "'");
}

Json AutomationConsole::until(const Json& cmd) {
  const double limit = needNumber(cmd, "seconds");
  if (limit < 0 || limit > 1e6) throw CommandError("\"seconds\" out of range");
  const double start = engine_.time().unscaledTime;
  if (cmd.contains("scene")) {
    const std::string scene = needText(cmd, "scene");
    while (engine_.scene().name() != scene) {
      if (engine_.time().unscaledTime - start >= limit - 1e-9 || engine_.quitRequested()) {
        Json a = status();
        a["ok"] = false;
        a["error"] = "scene '" + scene + "' not reached within " + std::to_string(limit) + " s";
        return a;
      }
      engine_.frame(dt_);
    }
    return status();
  }
  if (cmd.contains("log")) {
    const std::string wanted = needText(cmd, "log");
    std::size_t mark = Log::written();
    while (true) {
      for (const auto& l : Log::since(mark))
        if (l == wanted) return status();
      mark = Log::written();
      if (engine_.time().unscaledTime - start >= limit - 1e-9 || engine_.quitRequested()) {
        Json a = status();
        a["ok"] = false;
        a["error"] = "log line not written within " + std::to_string(limit) + " s";
        return a;
      }
      engine_.frame(dt_);
    }
  }
  throw CommandError("until needs \"scene\" or \"log\"");
}

Json AutomationConsole::pointer(const Json& cmd, bool down, bool up) {
  std::string error;
  Selection s = selectFirst(engine_.scene(), needText(cmd, "target"), error);
  if (!error.empty()) throw CommandError(error);
  if (!s.object) throw CommandError("no object matches '" + cmd["target"].get<std::string>() + "'");
  if (!s.object->activeInHierarchy()) throw CommandError("'" + s.object->path() + "' is not active");
  if (down) {
    const int id = nextPointer_++;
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
  std::string error;
  Selection s = selectFirst(engine_.scene(), needText(cmd, "target"), error);
  if (!error.empty()) throw CommandError(error);
  if (!s.object) throw CommandError("no object matches '" + cmd["target"].get<std::string>() + "'");
  return Json{{"ok", true}, {"value", readField(s, needText(cmd, "field"))}};
}

Json AutomationConsole::setField(const Json& cmd) {
  const Json& value = need(cmd, "value");
  if (cmd.contains("static")) {
    setStatic(engine_, needText(cmd, "static"), value);
    return Json{{"ok", true}};
  }
  std::string error;
  Selection s = selectFirst(engine_.scene(), needText(cmd, "target"), error);
  if (!error.empty()) throw CommandError(error);
  if (!s.object) throw CommandError("no object matches '" + cmd["target"].get<std::string>() + "'");
  writeField(engine_.scene(), s, needText(cmd, "field"), value);
  return Json{{"ok", true}};
}

Json AutomationConsole::call(const Json& cmd) {
  std::string error;
  const std::string target = needText(cmd, "target");
  const std::string op = needText(cmd, "op");
  Selection s = selectFirst(engine_.scene(), target, error);
  if (!error.empty()) throw CommandError(error);
  if (!s.object) throw CommandError("no object matches '" + target + "'");
  const Json arg = cmd.value("arg", Json());
  if (s.component) {
    if (!callOperation(*s.component, op, arg)) throw CommandError("'" + target + "' has no operation '" + op + "'");
    return Json{{"ok", true}};
  }
  for (const auto& c : s.object->components())
    if (c->alive() && callOperation(*c, op, arg)) return Json{{"ok", true}};
  throw CommandError("no component of '" + target + "' has an operation '" + op + "'");
}

Json AutomationConsole::find(const Json& cmd) {
  std::string error;
  auto all = selectAll(engine_.scene(), needText(cmd, "target"), error);
  if (!error.empty()) throw CommandError(error);
  Json objects = Json::array();
  for (const auto& s : all) objects.push_back(describeObject(*s.object));
  return Json{{"ok", true}, {"objects", objects}};
}

Json AutomationConsole::dump(const Json& cmd) {
  std::string error;
  Selection s = selectFirst(engine_.scene(), needText(cmd, "target"), error);
  if (!error.empty()) throw CommandError(error);
  if (!s.object) throw CommandError("no object matches '" + cmd["target"].get<std::string>() + "'");
  return Json{{"ok", true}, {"components", dumpComponents(*s.object)}};
}

}  // namespace kb
