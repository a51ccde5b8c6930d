#!/bin/sh
# The programs run from a program folder nobody may write: a copy of the
# build's program folder, mounted read-only when the tests run as root (root
# writes through file modes), else with its write bits removed.  The command
# line makes, calculates, reports and exports a project and the desktop
# program starts; the user's settings, temporary files and the copied sample
# projects appear in the user's home, and the program folder is the same,
# byte for byte, afterwards.  (A build of the command line alone, as the
# sanitized one, has no desktop program: its part is then left out.)
# Usage: cli_readonly_program.sh RAVO_CLI APP_DIR
. "$(dirname "$0")/lib.sh"
APP="$2"
MOUNTED=""
GUI_PID=""
cleanup() {
  [ -n "$GUI_PID" ] && kill "$GUI_PID" 2>/dev/null
  [ -n "$MOUNTED" ] && umount "$MOUNTED" 2>/dev/null
  chmod -R u+w "$T" 2>/dev/null
  rm -rf "$T"
}
trap cleanup EXIT

mkdir "$T/prog" "$T/home"
cp "$APP/ravo-cli" "$T/prog/"
GUI=""
[ -x "$APP/ravo" ] && cp "$APP/ravo" "$T/prog/" && GUI=1
cp -r "$APP/DataTemplate" "$APP/ReportTemplate" "$APP/help" "$APP/Projects" "$T/prog/"
if [ "$(id -u)" = 0 ] && mount --bind "$T/prog" "$T/prog" 2>/dev/null; then
  MOUNTED="$T/prog"
  mount -o remount,ro,bind "$T/prog" || fail "remount read-only"
  touch "$T/prog/probe" 2>/dev/null && fail "the program folder is writable"
else
  chmod -R a-w "$T/prog"
fi
snapshot() { (cd "$T/prog" && find . -printf '%p %s %m %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }
snapshot >"$T/before"

# A user with nothing of the program yet; the programs take the places of
# this home and nothing else.
HOME="$T/home"
export HOME
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_RUNTIME_DIR RAVO_APP_DIR
RO_CLI="$T/prog/ravo-cli"

expect_rc 0 "$RO_CLI" --version
grep -qx "ravo-cli [0-9][0-9.]*" "$T/out" || fail "version: $(cat "$T/out")"
if [ -n "$GUI" ]; then
  expect_rc 0 "$T/prog/ravo" --version
  grep -qx "ravo [0-9][0-9.]*" "$T/out" || fail "ravo version: $(cat "$T/out")"
fi

P="$T/home/北坡风电场.ravo"
expect_rc 0 "$RO_CLI" new "$P" --sort sole --type wind --name 北坡风电场
expect_rc 0 "$RO_CLI" calc "$P"
grep -q "计算完成，结果已保存" "$T/out" || fail "calc"
expect_rc 0 "$RO_CLI" report "$P" 6
[ -s "$T/out" ] || fail "empty report"
expect_rc 0 "$RO_CLI" export "$P" "$T/home/北坡.xlsx"
[ -s "$T/home/北坡.xlsx" ] || fail "no workbook"
# A wrong password is remembered (the growing wait) in the user's cache.
expect_rc 0 "$RO_CLI" passwd "$P" --new 'pw'
expect_rc 1 "$RO_CLI" info "$P" --password wrong
[ -f "$T/home/.cache/Ravo/PasswordRetry.ini" ] || fail "the wait after a wrong password is not in the user's cache"
expect_rc 0 "$RO_CLI" recovery --new 单位恢复口令
[ -f "$T/home/.config/Ravo/SysConfig.ini" ] || fail "the settings are not in the user's config folder"

if [ -n "$GUI" ]; then
  # The desktop program: up until its settings and the samples are in place.
  mkdir -m 700 "$T/run"
  XDG_RUNTIME_DIR="$T/run" QT_QPA_PLATFORM=offscreen "$T/prog/ravo" >"$T/gui.out" 2>&1 &
  GUI_PID=$!
  i=0
  while [ $i -lt 300 ] && ! [ -f "$T/home/Documents/Ravo/示例合资风电项目.ravo" ] ; do
    kill -0 "$GUI_PID" 2>/dev/null || { cat "$T/gui.out"; fail "the desktop program stopped"; }
    sleep 0.1; i=$((i + 1))
  done
  sleep 1
  kill -0 "$GUI_PID" 2>/dev/null || { cat "$T/gui.out"; fail "the desktop program stopped"; }
  kill "$GUI_PID"; wait "$GUI_PID" 2>/dev/null; GUI_PID=""
  for s in 示例风电项目 示例光伏项目 示例合资风电项目 示例收购风电项目 示例市场化风电项目; do
    [ -w "$T/home/Documents/Ravo/$s.ravo" ] || fail "sample $s not copied to the user's projects"
  done
  # The copied sample opens and calculates where the user has it.
  expect_rc 0 "$RO_CLI" calc "$T/home/Documents/Ravo/示例风电项目.ravo"
else
  echo "no desktop program in $APP: its part is left out"
fi

snapshot >"$T/after"
cmp -s "$T/before" "$T/after" || { diff "$T/before" "$T/after"; fail "the program folder changed"; }
echo "ok"
