#pragma once
// The asset catalogue: every data file under the asset folder, by kind and name. Names are only
// ever looked up here; a name never becomes a file path.
//   scenes/NAME.json  prefabs/NAME.json  rigs/NAME.json  clips/NAME.json  controllers/NAME.json
// Files in sub-folders count by their name alone: hand-written files sit at KIND/NAME.json, the
// ones the generators in tools/ write at KIND/generated/NAME.json.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kb {

class Catalogue {
 public:
  Catalogue() = default;
  explicit Catalogue(const std::filesystem::path& assetDir);

  const std::filesystem::path& root() const { return root_; }
  // kind: "scenes", "prefabs", "rigs", "clips", "controllers".
  std::optional<std::filesystem::path> find(const std::string& kind, const std::string& name) const;
  std::vector<std::string> names(const std::string& kind) const;
  bool hasScene(const std::string& name) const { return find("scenes", name).has_value(); }

  // Adds or replaces an entry (tests add files of their own).
  void add(const std::string& kind, const std::string& name, const std::filesystem::path& file);

 private:
  std::filesystem::path root_;
  std::map<std::string, std::map<std::string, std::filesystem::path>> entries_;
};

// The asset folder: $KB_ASSETS when set, else the folder the build was configured with, else
// "assets" beside the executable.
std::filesystem::path defaultAssetDir();

}  // namespace kb
