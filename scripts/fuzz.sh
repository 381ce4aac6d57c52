#!/usr/bin/env bash
# Builds the libFuzzer programs with clang and runs each for a while (default 60 s), starting
# from the checked-in corpus. Warnings do not stop this build: clang's differ from g++'s, and the
# g++ build already holds the code to -Werror. New inputs found go to a scratch folder, not into the repository.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed; skipping the fuzz run"
  exit 0
fi
build_dir="$root/build-fuzz"
if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKB_FUZZ=ON -DKB_WERROR=OFF \
    -DKB_BUILD_FRONTEND=OFF -DKB_BUILD_TESTS=OFF -DKB_BUILD_BENCH=OFF
fi
targets=()
for src in "$root"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]}"
for t in "${targets[@]}"; do
  corpus="$root/fuzz/corpus/${t%_fuzz}"
  scratch="$(mktemp -d)"
  echo "fuzz: $t for ${seconds}s"
  "$build_dir/fuzz/$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 "$scratch" "$corpus"
  rm -rf "$scratch"
done
