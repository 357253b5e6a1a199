#!/usr/bin/env bash
# Shared set-up for run.sh and test.sh: make sure the Debian packages the build needs are present.
# As root the missing ones are installed; otherwise the one apt-get line to run is printed.
BATTLEGAME_PACKAGES=(
  build-essential cmake pkg-config
  nlohmann-json3-dev libssl-dev openssl libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  librecast-dev libbullet-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev fonts-noto-core fonts-noto-cjk
  libsdl2-dev libimgui-dev libstb-dev libgl-dev libgl1-mesa-dri xvfb xauth
  libcli11-dev
  clang libclang-rt-dev
)

battlegame_missing_packages() {
  local missing=() p
  for p in "${BATTLEGAME_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]}"
}

battlegame_ensure_packages() {
  local missing
  missing=$(battlegame_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq $missing >/dev/null || return 1
  else
    echo "Missing packages. Run:"
    echo "  sudo apt-get install -y $missing"
    return 1
  fi
}
