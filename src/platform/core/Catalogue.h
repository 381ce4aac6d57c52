#pragma once
// The asset catalogue: every data file under the asset folder, by kind and name. Names are only
// ever looked up here; a name never becomes a file path.
//   scenes/NAME.json  prefabs/NAME.json  rigs/NAME.json  clips/NAME.json  controllers/NAME.json
//   meshes/NAME.kbm
// Files in sub-folders count by their name alone: hand-written files sit at KIND/NAME.json, the
// ones the generators in tools/ write at KIND/generated/NAME.json.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kb {

class Catalogue {
 public:
  Catalogue();
  explicit Catalogue(const std::filesystem::path& assetDir);

  const std::filesystem::path& root() const { return root_; }
  // kind: "scenes", "prefabs", "rigs", "clips", "controllers", "meshes".
  std::optional<std::filesystem::path> find(const std::string& kind, const std::string& name) const;
  std::vector<std::string> names(const std::string& kind) const;
  bool hasScene(const std::string& name) const { return find("scenes", name).has_value(); }

  // Adds or replaces an entry (tests add files of their own).
  void add(const std::string& kind, const std::string& name, const std::filesystem::path& file);
  // Counts add()s, so a user keeping what it looked up knows when to look again.
  std::uint64_t additions() const { return additions_; }

  // The entry's file parsed, or nullptr with `error` set ("cannot read file", "not valid JSON:
  // ..."). A file is parsed once and its document shared until the file changes on disk (size or
  // modification time), so a bout that restarts builds its scene without reading text again.
  // Documents are kept while their files add up to kParsedBytes, the least recently used going
  // first (a match and its prefabs are about 200 KB of text).
  std::shared_ptr<const nlohmann::json> parsed(const std::string& kind, const std::string& name,
                                               std::string& error) const;
  static constexpr std::uintmax_t kParsedBytes = 512 * 1024;
  // How many times a file was read and parsed (not served from the kept documents).
  std::size_t parses() const;

 private:
  struct Parsed;
  std::filesystem::path root_;
  std::uint64_t additions_ = 0;
  std::map<std::string, std::map<std::string, std::filesystem::path>> entries_;
  // Shared by copies of the catalogue (the engine keeps a copy of the one it was given).
  std::shared_ptr<Parsed> parsed_;
};

// The asset folder: $KB_ASSETS when set, else the one found from the executable's folder upward
// (PREFIX/share/kickbout/assets of an installed game, or the checkout's assets), else the folder
// the build was configured with, else "assets".
std::filesystem::path defaultAssetDir();

}  // namespace kb
