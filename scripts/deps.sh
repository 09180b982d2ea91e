#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quorvin need.
# Does nothing when everything is already there; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libicu-dev libsqlite3-dev sqlite3 libsoci-dev
  libcurl4-openssl-dev libboost-system-dev libboost-dev
  libsecret-1-dev gnome-keyring dbus-daemon
  re2c bison
  php-cli php-sqlite3 php-xdebug
  php-mbstring php-xml php-curl php-gd php-mysql php-intl php-zip php-bcmath
  xvfb xauth openbox x11-utils xdotool strace
  libgtest-dev libgmock-dev libbenchmark-dev
  universal-ctags ripgrep
  php-pear php-geshi php-getid3 php-tcpdf
  clang libclang-rt-14-dev
  pkexec
  apache2-bin
)
if [ "${QUORVIN_TEST_DEPS:-0}" = 1 ]; then
  packages+=(hyperfine)
  packages+=(inotify-tools)
  packages+=(vim)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
