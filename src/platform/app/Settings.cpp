#include "platform/app/Settings.h"

#include "platform/core/JsonRead.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Log.h"

namespace kb {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

json& loaded() {
  static json values = json::object();
  return values;
}

// What the player's own file holds (and the settings screen adds), and where it is.
struct User {
  json values = json::object();
  fs::path file;
  bool broken = false;  // the file is there but could not be read
  std::string problems;
  unsigned revision = 0;
};
User& user() {
  static User u;
  return u;
}

// Settings are edited by hand: say which file and what is wrong with it, on stderr and in the log.
void report(const fs::path& file, const std::string& problem) {
  const std::string line = "settings file " + file.string() + ": " + problem;
  std::fprintf(stderr, "kickbout: %s\n", line.c_str());
  Log::write(line);
  std::string& all = user().problems;
  all += (all.empty() ? "" : "\n") + line;
}

void setPath(json& root, const std::string& key, const json& value) {
  json* node = &root;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = key.find('.', start);
    const std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!node->is_object()) *node = json::object();
    if (dot == std::string::npos) {
      (*node)[part] = value;
      return;
    }
    node = &(*node)[part];
    start = dot + 1;
  }
}

void set(const std::string& key, const json& value) {
  setPath(loaded(), key, value);
  setPath(user().values, key, value);
  ++user().revision;
}

std::optional<json> readObject(const fs::path& file, bool mustExist) {
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    if (mustExist) report(file, "not found; built-in defaults are used");
    return std::nullopt;
  }
  // A settings file is small: a megabyte, 64 levels deep, is far past any real one.
  json parsed;
  std::string error;
  if (!readJsonFile(file, parsed, error, JsonLimits{1u << 20, 64, true})) {
    report(file, (error == "cannot read file" ? std::string("cannot be read") : "is not usable (" + error + ")") +
                     "; it is ignored");
    return std::nullopt;
  }
  if (!parsed.is_object()) {
    report(file, "must hold one JSON object { ... }; it is ignored");
    return std::nullopt;
  }
  return parsed;
}

bool sameKind(const json& a, const json& b) {
  return (a.is_number() && b.is_number()) || a.type() == b.type();
}

// Merges `over` into `base` object by object. A value of another type than the default it
// replaces is refused, so "fullscreen": "yes" cannot silently turn into "no setting at all".
void merge(json& base, const json& over, const fs::path& file, const std::string& prefix, bool knowKeys) {
  for (const auto& [name, value] : over.items()) {
    const std::string path = prefix.empty() ? name : prefix + "." + name;
    auto it = base.find(name);
    if (it == base.end()) {
      if (knowKeys) report(file, path + " is not a known setting (check its spelling); it is kept");
      base[name] = value;
    } else if (it->is_object() && value.is_object()) {
      merge(*it, value, file, path, knowKeys);
    } else if (!sameKind(*it, value)) {
      report(file, path + " must be " + std::string(it->type_name()) + ", not " + value.type_name() +
                       "; keeping " + it->dump());
    } else {
      *it = value;
    }
  }
}

const json* find(const std::string& key) {
  const json* node = &loaded();
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = key.find('.', start);
    const std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!node->is_object()) return nullptr;
    auto it = node->find(part);
    if (it == node->end()) return nullptr;
    node = &*it;
    if (dot == std::string::npos) return node;
    start = dot + 1;
  }
}

}  // namespace

fs::path Settings::userFile() {
  // The base directory standard says a relative XDG path is to be ignored.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "kickbout" / "settings.json";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".config" / "kickbout" / "settings.json";
  return {};
}

void Settings::load(const fs::path& assetDir) { loadFiles(assetDir / "settings.json", userFile()); }

void Settings::loadFiles(const fs::path& defaultsFile, const fs::path& userFile) {
  user() = User{json::object(), userFile, false, "", user().revision + 1};
  json values = json::object();
  bool haveDefaults = false;
  if (auto defaults = readObject(defaultsFile, true)) {
    values = std::move(*defaults);
    haveDefaults = true;
  }
  if (!userFile.empty()) {
    std::error_code ec;
    if (auto own = readObject(userFile, false)) {
      merge(values, *own, userFile, "", haveDefaults);
      user().values = std::move(*own);
    } else if (fs::exists(userFile, ec)) {
      user().broken = true;
    }
  }
  loaded() = std::move(values);
}

std::string Settings::text(const std::string& key, const std::string& defaultValue) {
  const json* value = find(key);
  return value && value->is_string() ? value->get<std::string>() : defaultValue;
}

double Settings::number(const std::string& key, double defaultValue) {
  const json* value = find(key);
  return value && value->is_number() ? value->get<double>() : defaultValue;
}

bool Settings::flag(const std::string& key, bool defaultValue) {
  const json* value = find(key);
  return value && value->is_boolean() ? value->get<bool>() : defaultValue;
}

bool Settings::has(const std::string& key) { return find(key) != nullptr; }

std::string Settings::dump() { return loaded().dump(2); }

void Settings::setFlag(const std::string& key, bool value) { set(key, value); }
void Settings::setNumber(const std::string& key, double value) { set(key, value); }
std::string Settings::problem() { return user().problems; }
unsigned Settings::revision() { return user().revision; }

bool Settings::saveUser(std::string* error) {
  User& u = user();
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot save the settings to " + u.file.string() + ": " + why;
    return false;
  };
  if (u.file.empty()) return fail("there is no home folder");
  std::error_code ec;
  fs::create_directories(u.file.parent_path(), ec);
  if (u.broken) {
    // Keep the player's unreadable file beside the new one rather than write over it.
    fs::rename(u.file, fs::path(u.file.string() + ".broken"), ec);
    if (ec) return fail(ec.message());
    u.broken = false;
  }
  // A new file next to the old, then renamed over it: a crash mid-save leaves one or the other.
  const fs::path tmp = u.file.string() + ".new";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << u.values.dump(2) << '\n';
    if (!out.flush()) return fail("the file cannot be written");
  }
  fs::rename(tmp, u.file, ec);
  if (ec) return fail(ec.message());
  return true;
}

}  // namespace kb
