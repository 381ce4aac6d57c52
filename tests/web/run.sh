#!/usr/bin/env bash
# The browser tests: the page scripts/web.sh built, played in Debian's headless Chromium through
# puppeteer-core from npm (pinned; it downloads no browser). Arguments after the site folder go to
# browser.mjs (--shots DIR keeps phone-sized pictures).
#
#   tests/web/run.sh [SITE_DIR] [--shots DIR]      (SITE_DIR defaults to build-web)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
site="$root/build-web"
if (($#)) && [[ "$1" != --* ]]; then site="$(cd "$1" && pwd)"; shift; fi
node_dir="$site/node"
if [[ ! -f "$node_dir/node_modules/puppeteer-core/package.json" ]]; then
  echo "web tests: installing puppeteer-core into $node_dir"
  mkdir -p "$node_dir"
  npm install --prefix "$node_dir" --no-audit --no-fund --silent puppeteer-core@24.43.1
fi
# The native game answers the same console session for comparison.
native="${KB_NATIVE:-$root/build/kickbout}"
[[ -x "$native" ]] || "$root/scripts/setup.sh"
KB_WEB_NODE="$node_dir" node "$root/tests/web/browser.mjs" "$site" "$native" "$@"
