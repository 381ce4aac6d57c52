#!/usr/bin/env bash
# Builds the libFuzzer programs with clang and runs each for a while (default 60 s), starting
# from the checked-in corpus. Every library is instrumented (KB_FUZZ), so coverage counts the
# code under test, not only the harness. Warnings do not stop this build: clang's differ from
# g++'s, and the g++ build already holds the code to -Werror. New inputs found go to a scratch
# folder, not into the repository. Ends with one line per target: runs and edge coverage.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
# clang and its sanitizer and libFuzzer libraries (a recommendation of clang's, which an install
# without recommends leaves out) come from Debian; a machine where they cannot be installed skips
# the run and says so.
# shellcheck source=scripts/debian.sh
source "$root/scripts/debian.sh"
mapfile -t missing < <(missing_packages clang libclang-rt-14-dev)
if ((${#missing[@]} > 0)); then
  if ! can_be_root; then
    echo "fuzz: ${missing[*]} not installed and this script cannot install them; skipping the fuzz run"
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
    exit 0
  fi
  echo "fuzz: installing ${missing[*]}"
  apt_install "${missing[@]}"
fi
# KB_FUZZ_BUILD_DIR: a build folder already configured with -DKB_FUZZ=ON (CI's sanitizer build)
# is used as it is; otherwise build-fuzz/ is configured for the fuzz programs alone.
build_dir="${KB_FUZZ_BUILD_DIR:-build-fuzz}"
[[ "$build_dir" = /* ]] || build_dir="$root/$build_dir"
if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
  launcher=()
  if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  # -O1 with line tables only: the instrumented build of the whole game is the stage's larger
  # part, and finding faults needs neither full optimisation nor full debug information.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DKB_FUZZ=ON -DKB_WERROR=OFF \
    -DKB_BUILD_FRONTEND=OFF -DKB_BUILD_TESTS=OFF -DKB_BUILD_BENCH=OFF "${launcher[@]}"
fi
targets=()
for src in "$root"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
export CCACHE_BASEDIR="$root"
start=$(date +%s)
cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]}"
echo "fuzz: built in $(( $(date +%s) - start )) s"
# The targets run side by side, as many at once as there are cores (libFuzzer runs one process on
# one core), each for the same time as it would alone; their logs are shown one after another.
runs_dir="$(mktemp -d)"
trap 'rm -rf "$runs_dir"' EXIT
fuzz_one() {  # fuzz_one TARGET: its log and exit status go to runs_dir
  local t="$1" scratch status=0
  scratch="$(mktemp -d)"
  "$build_dir/fuzz/$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 "$scratch" "$root/fuzz/corpus/${t%_fuzz}" >"$runs_dir/$t.log" 2>&1 || status=$?
  rm -rf "$scratch"
  echo "$status" >"$runs_dir/$t.status"
}
echo "fuzz: ${#targets[@]} targets for ${seconds}s each, $(nproc) at a time"
for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= $(nproc))); do wait -n || true; done
  fuzz_one "$t" &
done
wait
summary=()
failed=()
for t in "${targets[@]}"; do
  log="$runs_dir/$t.log"
  echo "fuzz: $t for ${seconds}s"
  grep -v '^#[0-9]*.*\(NEW\|REDUCE\|pulse\)' "$log" || true
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  summary+=("fuzz: $t: ${runs:-?} runs, edge coverage ${cov:-?}")
  if [[ "$(cat "$runs_dir/$t.status" 2>/dev/null)" != 0 || -z "$runs" ]]; then failed+=("$t"); fi
done
printf '%s\n' "${summary[@]}"
if ((${#failed[@]} > 0)); then
  echo "fuzz: ${failed[*]} failed" >&2
  exit 1
fi
