#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages: non-interactive,
# idempotent, as root or through sudo. Waits while another apt holds the lock.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config clang-format clang-tidy binutils
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins qt6-multimedia-dev
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libpugixml-dev libxml2-dev libssl-dev
  libx11-dev libxi-dev libxss-dev libxtst-dev libxrandr-dev libddcutil-dev libpulse-dev
  libwayland-dev libwayland-bin wayland-protocols plasma-wayland-protocols libsystemd-dev
  # the skin's text face, cut from fonts-wqy-microhei (below) with fontTools
  python3-fonttools
  # media: the spoken eye exercise, the animated films, the chime (python3)
  espeak-ng lame libwebp-dev python3
  # run time: archive engine, fonts, media, Qt's own texts in Chinese
  p7zip-full fonts-wqy-microhei fonts-dseg gstreamer1.0-plugins-good qt6-translations-l10n
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev sqlite3
  xvfb xauth xdotool picom jwm openssl
  sway wtype dbus-daemon libglib2.0-bin desktop-file-utils appstream pulseaudio pulseaudio-utils
  # the Debian package: dependencies of the binaries, checks
  dpkg-dev file lintian
)

# The real desktops of the end-to-end tests, without what a full desktop session recommends:
# GNOME Shell (gjs runs its test helper and a native test window), KWin, sway's screenshots and
# the X access list of sway's XWayland.
desktop_packages=(gnome-shell gjs kwin-wayland xwayland grim x11-xserver-utils)

not_installed() {
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$package"
    fi
  done
}
mapfile -t missing < <(not_installed "${packages[@]}")
mapfile -t missing_desktops < <(not_installed "${desktop_packages[@]}")
if [ ${#missing[@]} -eq 0 ] && [ ${#missing_desktops[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi

apt_retry() {
  local attempt
  for attempt in $(seq 1 30); do
    if "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=60 "$@"; then
      return 0
    fi
    echo "apt-get $1 failed (attempt $attempt), retrying in 10 s" >&2
    sleep 10
  done
  return 1
}

echo "Installing: ${missing[*]} ${missing_desktops[*]}"
apt_retry update -qq
if [ ${#missing[@]} -gt 0 ]; then
  apt_retry install -y -qq "${missing[@]}"
fi
if [ ${#missing_desktops[@]} -gt 0 ]; then
  apt_retry install -y -qq --no-install-recommends "${missing_desktops[@]}"
fi
