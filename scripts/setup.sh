#!/usr/bin/env bash
# Gets this machine ready and builds kickbout: installs the Debian packages that are missing
# (nothing is downloaded when all are there), configures the build once and builds in Release.
# Run it again at any time: it only rebuilds what changed.
#
# KB_BUILD_DIR (default: build) and KB_CMAKE_ARGS (extra configure arguments, used only when the
# build folder is first configured) let CI keep other builds, such as a sanitizer build, apart.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${KB_BUILD_DIR:-build}"
[[ "$build_dir" = /* ]] || build_dir="$root/$build_dir"

packages=(
  cmake g++ pkg-config
  libsdl2-dev libglm-dev libbullet-dev nlohmann-json3-dev libcli11-dev libfmt-dev libepoxy-dev
  libstb-dev fonts-dejavu-core libsqlite3-dev libgtest-dev libbenchmark-dev ccache
  libassimp-dev
  xvfb xauth xdotool mesa-utils python3
)
# A build with clang (CXX=clang++, as CI's sanitizer build) needs it and its sanitizer and libFuzzer
# libraries (a recommendation of clang's, which an install without recommends leaves out).
if [[ "${CXX:-}" == clang++* || "${CXX:-}" == */clang++* ]]; then packages+=(clang libclang-rt-14-dev); fi

# shellcheck source=scripts/debian.sh
source "$root/scripts/debian.sh"
mapfile -t missing < <(missing_packages "${packages[@]}")
if ((${#missing[@]} > 0)); then
  if ! can_be_root; then
    echo "setup: these Debian packages are missing: ${missing[*]}" >&2
    echo "setup: this script can install them only as root or with password-less sudo; run:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  apt_install "${missing[@]}"
fi

if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
  # KB_CMAKE_ARGS is split on spaces on purpose: it holds several -D options.
  # shellcheck disable=SC2086
  cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache ${KB_CMAKE_ARGS:-}
fi
# Paths inside the checkout are hashed relative to it, so two checkouts share cached objects.
export CCACHE_BASEDIR="$root"
cmake --build "$build_dir" -j"$(nproc)"
