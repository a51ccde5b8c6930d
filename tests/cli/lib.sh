# What the ravo-cli test scripts share; each sources it first:
#   . "$(dirname "$0")/lib.sh"
# Gives CLI (the program, the script's first argument), HERE (this folder),
# T (a temporary folder removed on exit; a script with more to clean up
# replaces the trap and removes "$T" itself), fail MESSAGE and
# expect_rc CODE COMMAND... (runs the command with its output in $T/out and
# $T/err; another exit code fails the script).
set -u
CLI="$1"
HERE=$(cd "$(dirname "$0")" && pwd)
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
expect_rc() { want=$1; shift; "$@" >"$T/out" 2>"$T/err"; rc=$?; [ "$rc" = "$want" ] || { cat "$T/out" "$T/err"; fail "rc $rc (want $want): $*"; }; }
