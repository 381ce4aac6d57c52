// One progress-store write (a committed row in a WAL file) must stay under 100 microseconds, so a
// panel that saves on a button press never costs a frame. Reads are shown for comparison.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/store/ProgressStore.h"

namespace {

namespace fs = std::filesystem;

// A store file in a fresh temp folder for the length of one benchmark.
class ScratchStore {
 public:
  ScratchStore() {
    std::string pattern = (fs::temp_directory_path() / "kb-store-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir_ = pattern;
    kb::ProgressStore::open(dir_ / "progress.db");
  }
  ~ScratchStore() {
    kb::ProgressStore::close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

 private:
  fs::path dir_;
};

const std::string kKeys[] = {"Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level7", "Level8"};

void StoreSetInt(benchmark::State& state) {
  ScratchStore store;
  std::int32_t i = 0;
  for (auto _ : state) {
    ++i;
    kb::ProgressStore::setInt(kKeys[i & 7], i);
  }
  state.SetLabel("budget 100 us per write");
}
BENCHMARK(StoreSetInt)->Unit(benchmark::kMicrosecond);

void StoreSetString(benchmark::State& state) {
  ScratchStore store;
  std::int32_t i = 0;
  for (auto _ : state) kb::ProgressStore::setString("HighScore", std::to_string(++i));
  state.SetLabel("budget 100 us per write");
}
BENCHMARK(StoreSetString)->Unit(benchmark::kMicrosecond);

void StoreGetInt(benchmark::State& state) {
  ScratchStore store;
  for (const auto& key : kKeys) kb::ProgressStore::setInt(key, 1);
  std::int32_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(kb::ProgressStore::getInt(kKeys[++i & 7]));
}
BENCHMARK(StoreGetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
