#!/usr/bin/env bash
# The look's budgets in one run, each as a ratio to its budget (below 1 is within it): a Match1
# bout frame at 1280x720 on two rasteriser threads (median, 99th percentile), at 1920x1080 on four
# (median), with the shipped crowd of 32 and with 1,000 spectators; the resident memory of the
# rendered bout, and start to the splash's first frame.
#   bench/render_budget.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build}"
run() {  # threads filter counter
  env -u DISPLAY SDL_VIDEODRIVER=offscreen LP_NUM_THREADS="$1" "$build/bench/render_bench" \
    --benchmark_filter="$2" --benchmark_format=json 2>/dev/null |
    python3 -c "import json,sys; b=json.load(sys.stdin)['benchmarks'][0]; print(' '.join(str(b[k]) for k in sys.argv[1:]))" $3
}
read -r m720 p720 rss <<<"$(run 2 'BoutFrame/1280/720/32/' 'median_ms p99_ms rss_mb')"
read -r m1080 <<<"$(run 4 'BoutFrame/1920/1080/32/' 'median_ms')"
read -r c720 q720 <<<"$(run 2 'BoutFrame/1280/720/1000/' 'median_ms p99_ms')"
read -r c1080 <<<"$(run 4 'BoutFrame/1920/1080/1000/' 'median_ms')"
starts=()
for i in $(seq 5); do
  rm -f /tmp/kb-splash.png
  s=$(date +%s%N)
  env -u DISPLAY SDL_VIDEODRIVER=offscreen "$build/kickbout" --data-dir /tmp/kb-start \
    --screenshot /tmp/kb-splash.png --at 0 >/dev/null 2>&1
  starts+=($(( ($(stat -c %.9Y /tmp/kb-splash.png | tr -d .) - s) / 1000000 )))
done
start=$(printf '%s\n' "${starts[@]}" | sort -n | sed -n 3p)
python3 - "$m720" "$p720" "$m1080" "$c720" "$q720" "$c1080" "$rss" "$start" <<'PY'
import sys
m720, p720, m1080, c720, q720, c1080, rss, start = map(float, sys.argv[1:])
for name, value, budget, unit in [("frame 1280x720, 2 threads, median", m720, 16.7, "ms"),
                                  ("frame 1280x720, 2 threads, 99th percentile", p720, 25.0, "ms"),
                                  ("frame 1920x1080, 4 threads, median", m1080, 16.7, "ms"),
                                  ("1,000 spectators: 1280x720, 2 threads, median", c720, 16.7, "ms"),
                                  ("1,000 spectators: 1280x720, 2 threads, 99th pct", q720, 25.0, "ms"),
                                  ("1,000 spectators: 1920x1080, 4 threads, median", c1080, 16.7, "ms"),
                                  ("resident memory of the rendered bout", rss, 100.0, "MB"),
                                  ("start to the splash's first frame (median of 5)", start, 300.0, "ms")]:
    print("%-50s %8.1f %s  budget %6.1f  ratio %.2f" % (name, value, unit, budget, value / budget))
PY
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
