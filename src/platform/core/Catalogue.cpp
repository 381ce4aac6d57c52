#include "platform/core/Catalogue.h"

#include <cstdlib>
#include <system_error>

namespace kb {

namespace fs = std::filesystem;

Catalogue::Catalogue(const fs::path& assetDir) : root_(assetDir) {
  for (const char* kind : {"scenes", "prefabs", "rigs", "clips", "controllers"}) {
    std::error_code ec;
    const fs::path dir = assetDir / kind;
    if (!fs::is_directory(dir, ec)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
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
}

fs::path defaultAssetDir() {
  if (const char* env = std::getenv("KB_ASSETS"); env && *env) return env;
  std::error_code ec;
#ifdef KB_DEFAULT_ASSET_DIR
  if (fs::is_directory(KB_DEFAULT_ASSET_DIR, ec)) return KB_DEFAULT_ASSET_DIR;
#endif
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path p = self.parent_path(); !p.empty() && p != p.parent_path(); p = p.parent_path())
      if (fs::is_directory(p / "assets", ec)) return p / "assets";
  }
  return "assets";
}

}  // namespace kb
