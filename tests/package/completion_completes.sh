#!/usr/bin/env bash
# The bash completion of zkv-cli completes the subcommands, then each
# subcommand's own options, as zkv-cli's --help lists them.
#   completion_completes.sh ZKV_CLI COMPLETION_FILE
# Exits 77 (skipped) where bash-completion is not installed.
set -uo pipefail
cli=$(realpath "$1")
completion=$2
bash_completion=/usr/share/bash-completion/bash_completion
[ -r "$bash_completion" ] || { echo "bash-completion is not installed"; exit 77; }

# shellcheck disable=SC1090
source "$bash_completion"
# shellcheck disable=SC1090
source "$completion"
PATH=$(dirname "$cli"):$PATH

failed=0
# One case: the words typed (the last is being completed), and the completions
# expected, in the order compgen gives them.
expect() {
  local wanted=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _zkv_cli
  local got="${COMPREPLY[*]}"
  if [ "$got" != "$wanted" ]; then
    echo "[$*]: got '$got', expected '$wanted'"
    failed=1
  fi
}

expect "pascal pack pull push" zkv-cli p
expect "discover diff" zkv-cli di
expect "--help --version" zkv-cli --
expect "--timeout-ms --timings" zkv-cli pull --t
expect "--output" zkv-cli unpack --o
expect "--name" zkv-cli script --n
expect "--expect" zkv-cli discover --verbose --e
# The subcommand's options, not the program's.
expect "" zkv-cli dump --vers
# A word that is no subcommand completes nothing.
expect "" zkv-cli bogus --
exit "$failed"
