#!/bin/sh
# Where a bout frame's instructions go: callgrind over 600 frames of Match1 (bout_bench's
# BoutProfile, the first ten seconds played uncounted) for each crowd size given, then the
# instructions a frame of the whole frame and of each of its parts. Instruction counts repeat to
# within a fraction of a percent whatever else the machine runs, unlike wall times.
#
#   bench/profile.sh [BUILD_DIR] [SPECTATORS...]     (default: build 32 200 1000)
#
# PROFILE_FRAMES=cycle counts 4800 frames instead (BoutCycleProfile: eighty seconds, a decided
# bout with its replays and the reload after it, the mix BoutFrame's timed frames hold).
set -eu
case "${PROFILE_FRAMES:-}" in
  cycle) profile=BoutCycleProfile frames=4800 ;;
  *) profile=BoutProfile frames=600 ;;
esac
build=${1:-build}
[ $# -gt 0 ] && shift
sizes=${*:-32 200 1000}
command -v valgrind >/dev/null || { echo "profile.sh needs valgrind (apt-get install valgrind)" >&2; exit 1; }
bench="$build/bench/bout_bench"
[ -x "$bench" ] || { echo "no $bench: build with -DKB_BUILD_BENCH=ON" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for n in $sizes; do
  valgrind --tool=callgrind --callgrind-out-file="$out/cg.$n" --toggle-collect='*profiledFrame*' \
    "$bench" --benchmark_filter="^$profile/$n/" >/dev/null 2>&1
  callgrind_annotate --inclusive=yes --threshold=100 "$out/cg.$n" >"$out/inc.$n" 2>/dev/null
  python3 - "$out/inc.$n" "$n" "$frames" <<'EOF'
import re, sys
path, n, frames = sys.argv[1], sys.argv[2], int(sys.argv[3])
parts = [  # (label, functions whose inclusive counts add up to it)
    ("whole frame", ["profiledFrame("]),
    ("physics step (Bullet, triggers)", ["kb::PhysicsSystem::fixedStep("]),
    ("crowd: clip-animated props", ["kb::ClipPlayback::step("]),
    ("fighters: animators", ["kb::AnimatorPlayback::step("]),
    ("replay recording", ["kb::ReplayRecording::sample(", "kb::ReplayRecording::discover(", "kb::ReplayCrowd::record("]),
    ("replay playback", ["kb::ReplayService::pose(", "kb::ReplayService::beginPlayback("]),
    ("delayed calls (game code in them)", ["kb::Scheduler::runDue("]),
    ("behaviours' per-frame calls", ["kb::Engine::runUpdates("]),
    ("timed sequences", ["kb::Engine::runRoutines("]),
    ("behaviour list made again (hierarchy changes)", ["kb::Scene::behaviours("]),
    ("sounds made on first use", ["kb::ClipLibrary::find("]),
]
inc = {}
for line in open(path):
    m = re.match(r"\s*([\d,]+) \([^)]*\)\s+\S*?:(.*?) \[", line)
    if m:
        inc.setdefault(m.group(2), int(m.group(1).replace(",", "")))
def total(prefixes):
    return sum(v for f, v in inc.items() if any(f.startswith(p) or ("::" + p) in f for p in prefixes))
whole = total(parts[0][1]) or 1
print(f"spectators {n}: {whole / frames / 1000:.0f}k instructions a frame")
for label, fns in parts[1:]:
    v = total(fns)
    if v: print(f"  {label:46s} {v / frames / 1000:7.1f}k  {100.0 * v / whole:5.1f}%")
EOF
done
