#!/usr/bin/env bash
# Installs the Debian packages named as arguments that are not installed yet.
# Safe to run again: packages already present are left alone.
#
# On a system without dpkg and apt-get (another distribution, macOS), nothing
# is installed: the packages are checked by the commands or files they
# provide, and the script says plainly which ones to install by hand. It goes
# on (status 0) when everything is there, and stops (status 1) when something
# is missing.
set -euo pipefail

# Whether what Debian package $1 provides is present, judged without dpkg.
present_without_dpkg() {
  case $1 in
    g++) command -v g++ > /dev/null 2>&1 || command -v c++ > /dev/null 2>&1 ;;
    libgtest-dev | googletest)
      local dir
      for dir in /usr/include /usr/local/include /opt/homebrew/include; do
        [ -f "$dir/gtest/gtest.h" ] && return 0
      done
      return 1
      ;;
    binutils) command -v nm > /dev/null 2>&1 ;;
    time) [ -x /usr/bin/time ] ;;
    libclang-rt-dev) command -v clang > /dev/null 2>&1 ;;  # its runtime comes with clang elsewhere
    g++-mingw-w64-x86-64-posix) command -v x86_64-w64-mingw32-g++-posix > /dev/null 2>&1 ;;
    wine64) command -v wine64 > /dev/null 2>&1 || command -v wine > /dev/null 2>&1 ;;
    *) command -v "$1" > /dev/null 2>&1 ;;
  esac
}

if ! command -v dpkg-query > /dev/null 2>&1 || ! command -v apt-get > /dev/null 2>&1; then
  missing=()
  for pkg in "$@"; do
    present_without_dpkg "$pkg" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && exit 0
  {
    echo "kerfit: this system has no apt-get, so nothing was installed."
    echo "kerfit: please install these with your system's package manager (Debian names):"
    for pkg in "${missing[@]}"; do
      case $pkg in
        libgtest-dev | googletest) echo "  $pkg  (GoogleTest headers and libraries, often 'gtest' or 'googletest')" ;;
        g++) echo "  $pkg  (a C++20 compiler: g++ 12 or clang 14 and later)" ;;
        binutils) echo "  $pkg  (for nm)" ;;
        *) echo "  $pkg" ;;
      esac
    done
  } >&2
  exit 1
fi

missing=()
for pkg in "$@"; do
  dpkg-query -W -f='${Status}' "$pkg" 2> /dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "kerfit: installing ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
