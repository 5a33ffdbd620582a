#!/usr/bin/env bash
# Builds the Debian package zkv-configurator_<version>_amd64.deb in
# build/release and checks it: desktop-file-validate, appstreamcli and
# lintian (an error fails, warnings are printed). Prints the package's path
# on the last line.
#   scripts/package.sh [BUILD_DIR]        (default: build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${1:-build/release}
jobs=$(nproc)

source scripts/build-env.sh
# Debian's hardening (fortified functions, stack protector, read-only
# relocations bound at start), and Debian's -O2 rather than CMake's -O3 for
# Release: the same optimisation Debian builds its packages with, at about
# 60 % of the compile time.
flags=("-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG")
if command -v dpkg-buildflags >/dev/null; then
  cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
  cxxflags=$(sed -e 's/\(^\| \)-g\( \|$\)/ /' -e 's/\(^\| \)-O2\( \|$\)/ /' <<<"$cxxflags")
  flags+=("-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS) -Wl,-z,now")
fi
cmake -S . -B "$build" $(generator_args "$build") -DCMAKE_BUILD_TYPE=Release -DZKV_BUILD_TESTS=OFF "${launcher[@]}" "${flags[@]}" >/dev/null
# Only what the package holds: the "package" target would build every tool.
cmake --build "$build" -j "$jobs" --target zkv-configurator zkv-cli zkv-devsim zkv_packaged_docs
rm -f "$build"/zkv-configurator_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zkv-configurator_*.deb)

desktop-file-validate packaging/zkv-configurator.desktop
appstreamcli validate --no-net packaging/zkv-configurator.metainfo.xml >/dev/null
if command -v lintian >/dev/null; then
  # lintian exits non-zero on errors only (its default --fail-on error).
  as_root=()
  if [ "$(id -u)" -eq 0 ]; then as_root=(--allow-root); fi
  lintian "${as_root[@]}" --display-level '>=warning' "$deb"
else
  echo "package: lintian is not installed; scripts/install-deps.sh installs it" >&2
  exit 1
fi
echo "$deb"
