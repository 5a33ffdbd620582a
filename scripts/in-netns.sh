#!/bin/sh
# Runs a command in a private network namespace of its own, with the loopback
# interface up and the default route on it: there a broadcast to
# 255.255.255.255 reaches the programs inside and nothing leaves the machine.
# Without root (or without unshare) the command runs outside with
# ZKV_NETNS_SKIP set to the reason, and the network tests skip themselves.
if [ "$(id -u)" -ne 0 ]; then
  ZKV_NETNS_SKIP="needs root for a private network namespace (unshare -n)" exec "$@"
fi
if ! unshare -n true 2>/dev/null; then
  ZKV_NETNS_SKIP="unshare -n is not permitted here" exec "$@"
fi
exec unshare -n sh -c 'ip link set lo up && ip route add default dev lo && exec "$@"' sh "$@"
