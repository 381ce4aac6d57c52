#!/usr/bin/env bash
# Builds what changed and runs every test, each in its own process; exits with ctest's status.
# Extra arguments go to ctest (for example -R Store to run only the store's tests).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build_dir="${KB_BUILD_DIR:-build}"
[[ "$build_dir" = /* ]] || build_dir="$root/$build_dir"
status=0
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" "$@" || status=$?
exit "$status"
