#!/usr/bin/env bash
# The manual page of zkv-cli names every subcommand and every long option
# that zkv-cli's --help lists, so a new one cannot ship undocumented.
#   manual_covers_cli.sh ZKV_CLI MANUAL_PAGE
set -euo pipefail
cli=$1
page=$2

names() {  # the first column of one section of a CLI11 help text
  awk -v section="$1" '$0 == section { inside = 1; next } /^[^ ]/ { inside = 0 }
    inside && /^  [^ ]/ { n = split($1, f, ","); for (i = 1; i <= n; i++) print f[i] }'
}

missing=0
subcommands=$("$cli" --help | names Subcommands:)
[ -n "$subcommands" ] || { echo "no subcommands in $cli --help"; exit 1; }
for sub in $subcommands; do
  # A subcommand's entry starts a .TP paragraph: .B or .BI, its name first.
  if ! grep -qE "^\.BI? \"?$sub( |\"|$)" "$page"; then
    echo "$page: no entry for the subcommand $sub"; missing=1
  fi
  for option in $("$cli" "$sub" --help | names Options:); do
    case $option in --help|-h|-?) continue ;; esac
    # roff writes a dash as \-.
    if ! grep -qF -- "${option//-/\\-}" "$page"; then
      echo "$page: $sub's option $option is not described"; missing=1
    fi
  done
done
exit "$missing"
