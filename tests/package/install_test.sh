#!/usr/bin/env bash
# shellcheck disable=SC2317  # the helpers run through check()
# Installs the Debian package with apt-get, runs the installed programs,
# checks where its files went, and purges it again, leaving the machine as it
# was found: the packages apt-get pulled in for it go as well.
#   tests/package/install_test.sh zkv-configurator_VERSION_amd64.deb
# Exits 77 (skipped) without root or apt-get, or where the package is
# already installed (it is not this test's to remove).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
deb=$(realpath "$1")
package=zkv-configurator

skip() { echo "install test skipped: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "needs root"
if ! command -v apt-get >/dev/null || ! command -v dpkg-deb >/dev/null; then skip "needs apt-get and dpkg-deb"; fi
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
  skip "$package is installed already"
fi
version=$(dpkg-deb -f "$deb" Version)

installed_packages() { dpkg-query -W -f='${Package}:${Architecture} ${Status}\n' | awk '$4 == "installed" {print $1}' | sort; }
before=$(mktemp)
installed_packages >"$before"
cleanup() {
  local after added
  after=$(mktemp)
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "$package" >/dev/null 2>&1 || true
  installed_packages >"$after"
  added=$(comm -13 "$before" "$after")
  if [ -n "$added" ]; then
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq $added >/dev/null 2>&1 || true
  fi
  rm -f "$before" "$after"
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null

failed=0
check() {  # check DESCRIPTION COMMAND...: the command must succeed
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed=1; fi
}
prints() {  # prints EXPECTED COMMAND...: exit 0 with exactly EXPECTED on stdout
  local expected=$1 got
  shift
  got=$("$@") && [ "$got" = "$expected" ]
}

# --version needs neither a display nor a network.
for program in zkv-cli zkv-devsim zkv-configurator; do
  check "$program --version" prints "$program $version" env -u DISPLAY -u WAYLAND_DISPLAY "/usr/bin/$program" --version
done

# Discovery from the installed programs, in a private network namespace
# (loopback up, the default route on it) so that nothing reaches the network.
in_private_network() {
  unshare -n sh -c 'ip link set lo up && ip route add default dev lo && exec "$@"' sh "$@"
}
if unshare -n true 2>/dev/null; then
  check "zkv-cli discover --timeout-ms 100 (no device)" prints "" in_private_network /usr/bin/zkv-cli discover --timeout-ms 100
  # shellcheck disable=SC2016
  check "zkv-cli discover lists zkv-devsim" in_private_network sh -c '
    log=$(mktemp)
    /usr/bin/zkv-devsim --mac 02:00:00:00:00:07 >"$log" & simulator=$!
    # Asked before it listens, the simulator would not answer.
    for _ in $(seq 50); do grep -q listening "$log" && break; sleep 0.1; done
    rm -f "$log"
    listed=$(/usr/bin/zkv-cli discover --expect 1 --timeout-ms 3000)
    kill "$simulator"; wait "$simulator" 2>/dev/null
    case $listed in *02:00:00:00:00:07*) exit 0 ;; *) echo "listed: $listed"; exit 1 ;; esac'
else
  echo "skipped: discovery (unshare -n is not permitted here)"
fi

for file in \
    /usr/share/man/man1/zkv-cli.1.gz /usr/share/man/man1/zkv-configurator.1.gz /usr/share/man/man1/zkv-devsim.1.gz \
    /usr/share/bash-completion/completions/zkv-cli \
    /usr/share/applications/zkv-configurator.desktop \
    /usr/share/icons/hicolor/scalable/apps/zkv-configurator.svg \
    /usr/share/mime/packages/zkv-configurator.xml \
    /usr/share/metainfo/org.zkv_configurator.configurator.metainfo.xml \
    /usr/share/zkv-configurator/options.conf /usr/share/zkv-configurator/lang/English.lng \
    /usr/share/doc/zkv-configurator/copyright /usr/share/doc/zkv-configurator/changelog.gz; do
  check "$file" test -s "$file"
done
manual=$(mktemp)
gzip -dc /usr/share/man/man1/zkv-cli.1.gz >"$manual"
check "zkv-cli's manual page names every command" "$root/tests/package/manual_covers_cli.sh" /usr/bin/zkv-cli "$manual"
rm -f "$manual"
check "the installed completion completes" \
  "$root/tests/package/completion_completes.sh" /usr/bin/zkv-cli /usr/share/bash-completion/completions/zkv-cli
check "the installed desktop entry validates" desktop-file-validate /usr/share/applications/zkv-configurator.desktop
if [ -f /usr/share/mime/globs2 ]; then
  check "the .quilm type is known after the MIME trigger" grep -q ':application/x-zkv-project:\*\.quilm$' /usr/share/mime/globs2
fi

trap - EXIT
cleanup
for file in /usr/bin/zkv-cli /usr/bin/zkv-configurator /usr/share/zkv-configurator /usr/share/doc/zkv-configurator; do
  check "purged: $file" test ! -e "$file"
done
exit "$failed"
