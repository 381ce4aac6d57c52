#!/usr/bin/env bash
# Builds what changed and starts the game; arguments go to `kickbout` (try --help).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build_dir="${KB_BUILD_DIR:-build}"
[[ "$build_dir" = /* ]] || build_dir="$root/$build_dir"
exec "$build_dir/kickbout" "$@"
