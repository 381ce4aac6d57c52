#!/usr/bin/env bash
# Builds the browser game into build-web/: installs emscripten and the Debian source packages the
# game's libraries come from, builds Bullet, SQLite and SDL2 for WebAssembly once (kept in
# build-web/deps), then the game itself, and writes build-web/index.html beside its .js, .wasm,
# packed assets and fonts, the web app manifest, icons and the offline cache's service worker.
#
#   scripts/web.sh            build (again: only what changed)
#   scripts/web.sh --serve    build, then serve it on http://127.0.0.1:8080/ (--port N; --host ADDR
#                             to reach a phone on the same network)
#   scripts/web.sh --test     build, then play it in headless Chromium (tests/web)
#
# Everything comes from Debian packages (and the browser tests' driver from npm); no browser or
# toolchain is downloaded from anywhere else.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${KB_WEB_DIR:-$root/build-web}"
deps="$out/deps"
prefix="$deps/prefix"
serve=0
run_tests=0
port=8080
host=127.0.0.1
while (($#)); do
  case "$1" in
    --serve) serve=1 ;;
    --test) run_tests=1 ;;
    --port) port="$2"; shift ;;
    --host) host="$2"; shift ;;
    -h|--help) sed -n '2,14p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web: unknown argument $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done
jobs="${KB_WEB_JOBS:-$(nproc)}"

say() { echo "web: $*" >&2; }

# shellcheck source=scripts/debian.sh
source "$root/scripts/debian.sh"  # missing_packages, as_root, apt_install

# --- Debian packages: the toolchain, the header-only libraries, the fonts, the source tools.
packages=(emscripten binaryen cmake make tcl dpkg-dev python3 libglm-dev nlohmann-json3-dev libstb-dev
  fonts-dejavu-core)
((run_tests)) && packages+=(chromium)
# npm (and the node it runs on) from Debian unless this machine already has both from elsewhere.
((run_tests)) && ! { command -v node && command -v npm; } >/dev/null 2>&1 && packages+=(nodejs npm)
mapfile -t missing < <(missing_packages "${packages[@]}")
if ((${#missing[@]} > 0)); then
  say "installing ${missing[*]}"
  apt_install "${missing[@]}"
fi

# emscripten 3.1.6 on Debian: its JS tools find their modules only through NODE_PATH, and its
# prebuilt library cache is all the game needs (ports would need the network).
export NODE_PATH=/usr/share/nodejs
export EM_FROZEN_CACHE=1

# --- The libraries' sources, from Debian's source packages.
enable_sources() {
  local list=/etc/apt/sources.list.d/kickbout-web-src.sources
  [[ -f "$list" ]] && return
  say "adding Debian's source packages to apt ($list)"
  as_root tee "$list" >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
}

# source NAME: unpacks Debian's source package NAME under deps/src once; prints its folder.
source_of() {
  local name="$1" dir
  mkdir -p "$deps/src"
  dir="$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$name-*" | head -n1)"
  if [[ -z "$dir" ]]; then
    enable_sources >&2
    (cd "$deps/src" && apt-get source -q "$name" >&2)
    dir="$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$name-*" | head -n1)"
  fi
  [[ -n "$dir" ]] || { echo "web: no source for $name" >&2; exit 1; }
  echo "$dir"
}

# Exceptions on everywhere: the game reports bad data files and console lines by throwing.
export CFLAGS="-O2 -fexceptions"
export CXXFLAGS="-O2 -fexceptions"

build_bullet() {
  [[ -f "$deps/built-bullet" ]] && return
  local src; src="$(source_of bullet)"
  say "building Bullet for WebAssembly"
  # Bullet throws nothing: built without exceptions, its hot loops carry none of their cost.
  CFLAGS="-O2" CXXFLAGS="-O2" emcmake cmake -S "$src" -B "$deps/build/bullet" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON >/dev/null
  cmake --build "$deps/build/bullet" -j"$jobs" --target BulletCollision BulletDynamics LinearMath >/dev/null
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  find "$deps/build/bullet" -name 'libBulletCollision.a' -o -name 'libBulletDynamics.a' -o -name 'libLinearMath.a' |
    xargs -I{} cp {} "$prefix/lib/"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  touch "$deps/built-bullet"
}

build_sqlite() {
  [[ -f "$deps/built-sqlite" ]] && return
  local src; src="$(source_of sqlite3)"
  say "building SQLite for WebAssembly"
  mkdir -p "$deps/build/sqlite" "$prefix/lib" "$prefix/include"
  # The source package has no amalgamation: its own build makes one (with the host compiler).
  if [[ ! -f "$deps/build/sqlite/sqlite3.c" ]]; then
    (cd "$deps/build/sqlite" && env -u CFLAGS -u CXXFLAGS "$src/configure" --disable-tcl >/dev/null &&
      make -j"$jobs" sqlite3.c >/dev/null)
  fi
  (cd "$deps/build/sqlite" &&
    emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_MEMSTATUS=0 -c sqlite3.c -o sqlite3.o &&
    emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o)
  cp "$deps/build/sqlite/sqlite3.h" "$src/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
    cp "$deps/build/sqlite/sqlite3.h" "$prefix/include/"
  touch "$deps/built-sqlite"
}

build_sdl2() {
  [[ -f "$deps/built-sdl2" ]] && return
  local src; src="$(source_of libsdl2)"
  say "building SDL2 for WebAssembly"
  # With SDL's browser configuration, not its configure step (web/sdl2/CMakeLists.txt says why).
  emcmake cmake -S "$root/web/sdl2" -B "$deps/build/sdl2" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL2_SOURCE="$src" >/dev/null
  cmake --build "$deps/build/sdl2" -j"$jobs" >/dev/null
  cmake --install "$deps/build/sdl2" >/dev/null
  touch "$deps/built-sdl2"
}

start=$(date +%s)
# The sources first, one apt-get at a time; then the three builds side by side, so SQLite's one
# long compile of its single source file runs beside the other two's parallel jobs.
for lib in bullet:bullet sqlite:sqlite3 sdl2:libsdl2; do
  [[ -f "$deps/built-${lib%%:*}" ]] || source_of "${lib#*:}" >/dev/null
done
build_sqlite &
sqlite_build=$!
build_bullet
build_sdl2
wait "$sqlite_build"
say "libraries ready in $(($(date +%s) - start)) s ($prefix)"

# --- The game, for WebAssembly.
game="$out/game"
if [[ ! -f "$game/Makefile" ]]; then
  emcmake cmake -S "$root" -B "$game" -DCMAKE_BUILD_TYPE=Release -DKB_WEB_PREFIX="$prefix" \
    -DKB_BUILD_TESTS=OFF -DKB_BUILD_BENCH=OFF -DKB_WERROR=OFF >/dev/null
fi
say "building the game"
cmake --build "$game" -j"$jobs" --target kickbout

# --- The page: the game's files, the icons, the manifest and the offline cache.
cp "$game/kickbout.js" "$game/kickbout.wasm" "$game/kickbout.data" "$out/"
cp "$root/web/index.html" "$root/web/manifest.webmanifest" "$out/"
mkdir -p "$out/icons"
[[ -f "$out/icons/kickbout-512.png" && "$out/icons/kickbout-512.png" -nt "$root/packaging/make_icons.py" ]] ||
  python3 "$root/packaging/make_icons.py" "$out/icons" 192 512
files=(index.html manifest.webmanifest kickbout.js kickbout.wasm kickbout.data icons/kickbout-192.png icons/kickbout-512.png)
build_id="$(cd "$out" && cat "${files[@]}" | sha256sum | cut -c1-16)"
list="$(printf '"./%s",' "" "${files[@]}")"
sed -e "s/@BUILD@/$build_id/" -e "s#@FILES@#${list%,}#" "$root/web/sw.js" >"$out/sw.js"
gz() { gzip -9c "$out/$1" | wc -c; }
total=$(($(gz kickbout.wasm) + $(gz kickbout.js) + $(gz kickbout.data)))
say "build-web/index.html ready: wasm+js+data $((total / 1024)) KiB gzipped (build $build_id)"

if ((run_tests)); then
  "$root/tests/web/run.sh" "$out"
fi

if ((serve)); then
  say "serving http://$host:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind "$host" --directory "$out"
fi
