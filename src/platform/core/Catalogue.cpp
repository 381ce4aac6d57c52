/*
 * Indexes the asset folder once, at construction, into a map from kind and file stem to path, and
 * parses JSON files on demand. Lookups go through find(), so parsed() opens a file only if the
 * scan or add() recorded it. Parsed documents sit in one store that copies of a catalogue share,
 * while each copy has its own entries. A kept document is served only while path, size and
 * modification time still match the disk.
 */
#include "platform/core/Catalogue.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/core/JsonRead.h"

namespace kb {

namespace fs = std::filesystem;

struct Catalogue::Parsed {
  struct Doc {
    fs::path file;
    std::uintmax_t size = 0;
    fs::file_time_type written{};
    std::uint64_t used = 0;
    std::shared_ptr<const nlohmann::json> json;
  };
  std::map<std::string, Doc> docs;  // by kind/name
  std::uint64_t clock = 0;
  std::size_t parses = 0;

  // Sizes are bytes of file text, not of parsed trees. With files of 300, 200 and 100 KB the sum
  // of 600 exceeds 512, so the least recently used goes; if that is the 300, trimming stops at
  // 300. The last document stays even when it alone is over the limit, so the newest one survives.
  void trim() {
    std::uintmax_t bytes = 0;
    for (const auto& [k, d] : docs) bytes += d.size;
    while (bytes > kParsedBytes && docs.size() > 1) {
      auto oldest = docs.begin();
      for (auto it = docs.begin(); it != docs.end(); ++it)
        if (it->second.used < oldest->second.used) oldest = it;
      bytes -= oldest->second.size;
      docs.erase(oldest);
    }
  }
};

Catalogue::Catalogue() : parsed_(std::make_shared<Parsed>()) {}

std::size_t Catalogue::parses() const { return parsed_->parses; }

Catalogue::Catalogue(const fs::path& assetDir) : root_(assetDir), parsed_(std::make_shared<Parsed>()) {
  // Meshes are the game's own binary files; everything else is JSON.
  for (const char* kind : {"scenes", "prefabs", "rigs", "clips", "controllers", "meshes"}) {
    // With the error code, a kind whose folder is absent simply gets no entries.
    std::error_code ec;
    const fs::path dir = assetDir / kind;
    const char* extension = std::string_view(kind) == "meshes" ? ".kbm" : ".json";
    if (!fs::is_directory(dir, ec)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
      if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
      entries_[kind][entry.path().stem().string()] = entry.path();
    }
  }
}

std::optional<fs::path> Catalogue::find(const std::string& kind, const std::string& name) const {
  auto k = entries_.find(kind);
  if (k == entries_.end()) return std::nullopt;
  auto it = k->second.find(name);
  if (it == k->second.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> Catalogue::names(const std::string& kind) const {
  std::vector<std::string> out;
  auto k = entries_.find(kind);
  if (k != entries_.end())
    for (const auto& [n, p] : k->second) out.push_back(n);
  return out;
}

void Catalogue::add(const std::string& kind, const std::string& name, const fs::path& file) {
  entries_[kind][name] = file;
  ++additions_;
}

std::shared_ptr<const nlohmann::json> Catalogue::parsed(const std::string& kind, const std::string& name,
                                                        std::string& error) const {
  const auto file = find(kind, name);
  if (!file) {
    error = "no " + kind + " entry '" + name + "'";
    return nullptr;
  }
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(*file, ec);
  const fs::file_time_type written = ec ? fs::file_time_type{} : fs::last_write_time(*file, ec);
  Parsed& p = *parsed_;
  const std::string key = kind + "/" + name;
  if (auto it = p.docs.find(key); it != p.docs.end()) {
    const Parsed::Doc& d = it->second;
    // The path is compared too, because add() can point the same name at another file.
    if (!ec && d.file == *file && d.size == size && d.written == written) {
      it->second.used = ++p.clock;
      return d.json;
    }
    // Callers still holding the old document keep it alive through their shared_ptr.
    p.docs.erase(it);
  }
  // Counted before reading, so a failed read or parse counts as well.
  ++p.parses;
  nlohmann::json doc;
  if (!readJsonFile(*file, doc, error)) return nullptr;
  auto json = std::make_shared<const nlohmann::json>(std::move(doc));
  // Without a reliable size and time, the document is returned but not kept.
  if (!ec) {
    p.docs[key] = Parsed::Doc{*file, size, written, ++p.clock, json};
    p.trim();
  }
  return json;
}

// KB_ASSETS first; then beside the executable, up its folders: an installed game's
// PREFIX/share/kickbout/assets (from PREFIX/bin) or a build tree's checkout/assets; then the
// checkout the program was built from; then ./assets.
fs::path defaultAssetDir() {
  // An empty value counts as unset; any other is returned without checking that the folder exists.
  if (const char* env = std::getenv("KB_ASSETS"); env && *env) return env;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // From /opt/kb/bin this tries /opt/kb/bin, /opt/kb and /opt, and ends before the root, which
    // is its own parent.
    for (fs::path p = self.parent_path(); !p.empty() && p != p.parent_path(); p = p.parent_path())
      for (const fs::path& candidate : {p / "share" / "kickbout" / "assets", p / "assets"})
        if (fs::is_directory(candidate, ec)) return candidate;
  }
#ifdef KB_DEFAULT_ASSET_DIR
  if (fs::is_directory(KB_DEFAULT_ASSET_DIR, ec)) return KB_DEFAULT_ASSET_DIR;
#endif
  return "assets";
}

}  // namespace kb
