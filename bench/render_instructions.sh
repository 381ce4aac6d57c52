#!/usr/bin/env bash
# Instructions a frame of a bout drawn by the software renderer, counted by callgrind: steady where
# wall and processor time on a shared machine are not, so a change to a shader or a mesh can be
# judged by one run. The rasteriser works on the main thread (LP_NUM_THREADS=0) so callgrind sees
# it all; a first run fills the shader cache, then runs of 4 and 12 frames are counted and the
# difference is divided by 8, so start-up and shader compiles drop out. Prints the total, the
# compiled shaders' share ("JIT": pixel programs, vertex programs, triangle set-up) and the
# renderer library's (binning, coverage, clears, vertex fetch).
#   bench/render_instructions.sh [BUILD_DIR] [SCENE] [WIDTH] [HEIGHT]
# Needs valgrind (apt-get install valgrind); takes two to four minutes.
set -euo pipefail
build="${1:-build}"
scene="${2:-Match1}"
width="${3:-1280}"
height="${4:-720}"
command -v valgrind >/dev/null || { echo "render_instructions.sh: needs valgrind (apt-get install valgrind)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() {
  env -u DISPLAY SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=0 valgrind --tool=callgrind \
    --callgrind-out-file="$out/cg.$1" "$build/kickbout" --data-dir "$out/data" --scene "$scene" \
    --width "$width" --height "$height" --bench-frames "$1" >"$out/log.$1" 2>&1
}
run 2
run 4 &
run 12 &
wait
python3 - "$out/cg.4" "$out/cg.12" <<'PY'
import collections, re, subprocess, sys
def load(path):
    text = subprocess.run(["callgrind_annotate", "--inclusive=no", "--threshold=100", path],
                          capture_output=True, text=True, check=True).stdout
    parts = collections.Counter()
    for line in text.splitlines():
        m = re.match(r"\s*([\d,]+) \([ \d.]+%\)\s+(.*)", line)
        if not m or "PROGRAM TOTALS" in line:
            continue
        name = m.group(2)
        kind = "JIT" if "[???]" in name else "renderer" if "swrast" in name else "compiler" if "LLVM" in name else "rest"
        parts[kind] += int(m.group(1).replace(",", ""))
    return parts
a, b = load(sys.argv[1]), load(sys.argv[2])
frame = {k: (b[k] - a[k]) / 8 / 1e6 for k in set(a) | set(b)}
print("instructions a frame: %.1f M (compiled shaders %.1f M, renderer library %.1f M, the rest %.1f M)"
      % (sum(frame.values()), frame.get("JIT", 0), frame.get("renderer", 0), frame.get("rest", 0)))
if abs(frame.get("compiler", 0)) > 1:
    print("warning: %.1f M a frame in the shader compiler: a shader was compiled after the fourth frame" % frame["compiler"])
PY
