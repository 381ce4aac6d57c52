# shellcheck shell=bash
# Sourced by the scripts that install what they need from Debian (setup.sh, web.sh); not run.

# The Debian packages among the arguments that are not installed, one a line.
missing_packages() {
  local package status
  for package in "$@"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)"
    [[ "$status" == installed ]] || echo "$package"
  done
}

# Whether this script may run commands as root: it is root, or has password-less sudo.
can_be_root() {
  [[ "$(id -u)" == 0 ]] || { command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; }
}

# Runs its arguments as root (directly, or through password-less sudo).
as_root() {
  if [[ "$(id -u)" == 0 ]]; then
    "$@"
  elif can_be_root; then
    sudo -n "$@"
  else
    echo "$(basename "$0"): this needs root (or password-less sudo) for: $*" >&2
    return 1
  fi
}

# apt-get update, then installs the packages named, without recommends or questions.
apt_install() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@"
}
