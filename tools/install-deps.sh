#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# Sourced by ./test and ./run.
kolm_packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libssl-dev qt6-base-dev fonts-noto-cjk fonts-dejavu-core ccache
  poppler-utils xvfb qt6-translations-l10n)

kolm_install_deps() {
  local missing=() pkg
  for pkg in "${kolm_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
