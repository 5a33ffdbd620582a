#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with.
# Idempotent: only what is missing is installed, and apt-get runs only then.
set -euo pipefail

packages=(
  build-essential cmake g++ pkg-config ccache ninja-build
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpcre2-dev libcli11-dev nlohmann-json3-dev nettle-dev
  clang-14 libclang-rt-14-dev
  iproute2 util-linux
  libyaml-cpp-dev python3-yaml libdtl-dev
  qt6-base-dev qt6-translations-l10n xvfb xauth fonts-dejavu-core
  desktop-file-utils shared-mime-info
  ansible-core
  dpkg-dev lintian appstream bash-completion
)
# Extra packages for one purpose (benchmark peers) are passed as arguments.
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
