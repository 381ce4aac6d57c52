#include "platform/app/Settings.h"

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

// Settings are edited by hand: say which file and what is wrong with it, on stderr and in the log.
void report(const fs::path& file, const std::string& problem) {
  const std::string line = "settings file " + file.string() + ": " + problem;
  std::fprintf(stderr, "kickbout: %s\n", line.c_str());
  Log::write(line);
}

std::optional<json> readObject(const fs::path& file, bool mustExist) {
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    if (mustExist) report(file, "not found; built-in defaults are used");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    report(file, "cannot be read; it is ignored");
    return std::nullopt;
  }
  json parsed;
  try {
    parsed = json::parse(in, nullptr, true, /*ignore_comments=*/true);
  } catch (const json::exception& e) {
    report(file, std::string("is not valid JSON (") + e.what() + "); it is ignored");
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
  json values = json::object();
  bool haveDefaults = false;
  if (auto defaults = readObject(defaultsFile, true)) {
    values = std::move(*defaults);
    haveDefaults = true;
  }
  if (!userFile.empty()) {
    if (auto user = readObject(userFile, false)) merge(values, *user, userFile, "", haveDefaults);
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

}  // namespace kb
