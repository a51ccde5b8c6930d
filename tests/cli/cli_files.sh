#!/bin/sh
# Files, folders and disks: names `new` accepts, a read-only project, a full
# disk, and a project another program holds.  The read-only and full-disk
# cases need small file systems of their own (mounted when the tests run as
# root; skipped otherwise).
# Usage: cli_files.sh RAVO_CLI APP_DIR
. "$(dirname "$0")/lib.sh"
MOUNTS=""
cleanup() {
  for m in $MOUNTS; do umount "$m" 2>/dev/null; done
  rm -rf "$T"
}
trap cleanup EXIT
# only_files DIR "NAME NAME ...": DIR holds exactly these (sorted) names.
only_files() { got=$(ls -A "$1" | tr '\n' ' ' | sed 's/ $//'); [ "$got" = "$2" ] || fail "files in $1: $got (want $2)"; }

# --- names: what `new` makes opens; what would not open is refused, nothing left
mkdir "$T/n"
for bad in x.RAVO noext "$(printf 'a%.0s' $(seq 1 250)).ravo"; do
  expect_rc 1 "$CLI" new "$T/n/$bad" --sort sole --type wind
  grep -q "项目文件" "$T/err" || fail "no message for $bad"
  only_files "$T/n" ""
done
grep -q "项目文件名太长" "$T/err" || fail "long name message"
long="$(printf 'b%.0s' $(seq 1 242)).ravo"   # 247 bytes: the longest that works
expect_rc 0 "$CLI" new "$T/n/$long" --sort sole --type wind
expect_rc 0 "$CLI" set "$T/n/$long" 装机容量 60000
expect_rc 0 "$CLI" info "$T/n/$long"
only_files "$T/n" "$long"
expect_rc 1 "$CLI" new "$T/n/缺/深/x.ravo" --sort sole --type wind --name ""
only_files "$T/n" "$long"

# --- a project another program holds: refused with the program's message
P="$T/占用.ravo"
expect_rc 0 "$CLI" new "$P" --sort sole --type wind
if command -v flock >/dev/null 2>&1; then
  expect_rc 1 flock "$P" "$CLI" set "$P" 装机容量 22222
  grep -q "当前项目已经被占用" "$T/err" || fail "busy message"
  grep -q "database is locked" "$T/err" && fail "SQLite's message shown"
  [ "$("$CLI" get "$P" 装机容量)" = 50000 ] || fail "busy set changed the file"
fi

if [ "$(id -u)" != 0 ] || ! command -v mount >/dev/null 2>&1; then
  echo "read-only and full-disk cases skipped: not root"
  exit 0
fi

# --- a read-only folder: reading works, an edit says read-only, no log files
R="$T/ro"
mkdir "$R"
mount -t tmpfs -o size=4m tmpfs "$R" 2>/dev/null || { echo "skipped: cannot mount"; exit 0; }
MOUNTS="$R"
expect_rc 0 "$CLI" new "$R/只读.ravo" --sort sole --type wind
expect_rc 0 "$CLI" calc "$R/只读.ravo"
mount -o remount,ro "$R" || fail "remount read-only"
expect_rc 0 "$CLI" info "$R/只读.ravo"
grep -q "需要重新计算：否" "$T/out" || fail "info on a read-only project"
expect_rc 0 "$CLI" report "$R/只读.ravo" 1
expect_rc 0 "$CLI" get "$R/只读.ravo" 装机容量
expect_rc 1 "$CLI" set "$R/只读.ravo" 装机容量 60000
grep -q "只读" "$T/err" || fail "read-only edit message"
expect_rc 1 "$CLI" calc "$R/只读.ravo"
grep -q "只读" "$T/err" || fail "read-only calc message"
only_files "$R" "只读.ravo"
umount "$R"; MOUNTS=""

# --- a full disk: every command says so, and the file still opens afterwards
F="$T/full"
mkdir "$F"
mount -t tmpfs -o size=1m tmpfs "$F" || fail "mount"
MOUNTS="$F"
expect_rc 0 "$CLI" new "$F/满.ravo" --sort sole --type wind
dd if=/dev/zero of="$F/fill" bs=4k 2>/dev/null
expect_rc 1 "$CLI" new "$F/又一个.ravo" --sort sole --type wind
grep -q "磁盘空间不足" "$T/err" || fail "full disk on new: $(cat "$T/err")"
for cmd in set calc; do
  if [ $cmd = set ]; then expect_rc 1 "$CLI" set "$F/满.ravo" 运营期 60; else expect_rc 1 "$CLI" calc "$F/满.ravo"; fi
  grep -q "磁盘" "$T/err" || fail "full disk on $cmd: $(cat "$T/err")"
  grep -q "无效的项目文件" "$T/err" && fail "full disk said invalid file on $cmd"
done
# Reading still works, and leaves no log files on the full disk.
expect_rc 0 "$CLI" info "$F/满.ravo"
expect_rc 0 "$CLI" report "$F/满.ravo" 1
only_files "$F" "fill 满.ravo"
expect_rc 1 "$CLI" export "$F/满.ravo" "$F/满.xlsx"
grep -q "磁盘空间不足" "$T/err" || fail "full disk on export: $(cat "$T/err")"
rm -f "$F/fill"
[ "$("$CLI" get "$F/满.ravo" 运营期)" = 20 ] || fail "the project after a full disk"
only_files "$F" "满.ravo"
echo ok
