#!/bin/sh
# ravo-cli help: the list of commands, `help COMMAND` and `COMMAND --help`
# for every command of the list, which print its usage and do nothing else;
# an unknown command is a usage error (exit code 2).
# Usage: cli_help.sh RAVO_CLI APP_DIR
. "$(dirname "$0")/lib.sh"

expect_rc 0 "$CLI" --help
cp "$T/out" "$T/usage"
grep -q "^退出码：0 成功；1 .*；2 用法错误" "$T/usage" || fail "exit codes not documented"
# The commands the list names (the first word of each indented line).
commands=$(sed -n 's/^  \([a-z][a-z]*\) .*/\1/p' "$T/usage" | sort -u)
[ "$(echo "$commands" | wc -l)" -ge 14 ] || fail "commands listed: $commands"
for c in $commands; do
  expect_rc 0 "$CLI" help "$c"
  head -1 "$T/out" | grep -q "^用法：ravo-cli $c" || fail "help $c: $(head -1 "$T/out")"
  [ "$(wc -l <"$T/out")" -ge 2 ] || fail "help $c says only the usage line"
  cp "$T/out" "$T/help-$c"
  expect_rc 0 "$CLI" "$c" --help
  cmp -s "$T/out" "$T/help-$c" || fail "$c --help differs from help $c"
done
# --help anywhere on the line shows the help and runs nothing.
expect_rc 0 "$CLI" new "$T/x.ravo" --sort sole --type wind --help
[ -e "$T/x.ravo" ] && fail "new --help created the project"
cmp -s "$T/out" "$T/help-new" || fail "new FILE --help"
expect_rc 0 "$CLI" help
cmp -s "$T/out" "$T/usage" || fail "help without a command"
expect_rc 2 "$CLI" help frobnicate
grep -q "未知命令 frobnicate" "$T/err" || fail "help of an unknown command"
expect_rc 2 "$CLI" frobnicate --help
echo "ok"
