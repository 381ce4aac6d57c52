#!/bin/sh
# kickbout and a peer engine side by side on the same bout: Debian's godot3-server (installed if
# missing) runs a project gen_project.py writes from kickbout's own assets (rig, clips, colliders,
# crowd, HUD), and bout_bench's BoutFrame runs kickbout's, both pinned to one core and taking turns
# (ROUNDS rounds, the order swapped each round, so a busy machine weighs on both alike). For each
# crowd size it prints the ratio of kickbout's frame time to the peer's, per round:
#   spectators <n> ratio min <a> median <b> max <c>
# Environment: KB_BUILD_DIR (default build), CORE (default 2), ROUNDS (default 5), SIZES.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${KB_BUILD_DIR:-$repo/build}
core=${CORE:-2}
rounds=${ROUNDS:-5}
sizes=${SIZES:-32 200 1000}

if ! command -v godot3-server >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ]; then apt-get install -y godot3-server >/dev/null
  elif sudo -n true 2>/dev/null; then sudo apt-get install -y godot3-server >/dev/null
  else echo "run.sh: needs the peer engine: apt-get install godot3-server" >&2; exit 1; fi
fi
bench="$build/bench/bout_bench"
[ -x "$bench" ] || cmake --build "$build" --target bout_bench -j6 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in $sizes; do python3 "$here/gen_project.py" "$repo/assets" "$work/peer$n" "$n"; done

kickbout() {
  taskset -c "$core" "$bench" --benchmark_filter="^BoutFrame/$1/" --benchmark_format=json 2>/dev/null |
    python3 -c 'import json,sys; print(json.load(sys.stdin)["benchmarks"][0]["frame_us"])'
}
peer() {
  LANG=en taskset -c "$core" godot3-server --path "$work/peer$1" --fixed-fps 60 2>/dev/null | sed -n 's/^peer_frame_us //p'
}

for n in $sizes; do
  ratios=""
  r=0
  while [ "$r" -lt "$rounds" ]; do
    if [ $((r % 2)) -eq 0 ]; then k=$(kickbout "$n"); p=$(peer "$n"); else p=$(peer "$n"); k=$(kickbout "$n"); fi
    [ -n "$k" ] && [ -n "$p" ] || { echo "run.sh: a run gave no figure (kickbout '$k', peer '$p')" >&2; exit 1; }
    [ -n "${VERBOSE:-}" ] && echo "spectators $n round $r kickbout $k us peer $p us" >&2
    ratios="$ratios $(python3 -c "print($k / $p)")"
    r=$((r + 1))
  done
  python3 - "$n" $ratios <<'PY'
import statistics, sys
n, r = sys.argv[1], sorted(float(x) for x in sys.argv[2:])
print(f"spectators {n} ratio min {r[0]:.2f} median {statistics.median(r):.2f} max {r[-1]:.2f}")
PY
done
