#!/bin/sh
# Several programs on one project at once, for a few seconds: four writers
# (each raising its own parameter), a calculation loop and two readers.
# Afterwards every `set` that exited 0 is in the file, no value a reader saw
# goes backwards, and "需要重新计算：否" only stands beside the results a
# fresh calculation gives.
# Usage: cli_parallel.sh RAVO_CLI APP_DIR
. "$(dirname "$0")/lib.sh"

P="$T/并行.ravo"
"$CLI" new "$P" --sort sole --type wind >/dev/null 2>&1 || fail "new"
# Below what the writers write, so that a reader that reads before the
# first write sees its values rise too (the template holds 30).
"$CLI" set "$P" 其他费用率 10 >/dev/null 2>&1 || fail "set the start value"
SECONDS_TO_RUN=4
END=$(( $(date +%s) + SECONDS_TO_RUN ))

# writer N PARAM BASE: sets PARAM to BASE+1, BASE+2, ... and notes each
# value whose `set` exited 0.
writer() {
  i=0
  while [ "$(date +%s)" -lt "$END" ]; do
    i=$((i + 1))
    if "$CLI" set "$P" "$2" $(($3 + i)) >/dev/null 2>>"$T/w$1.err"; then echo $(($3 + i)) >>"$T/w$1.ok"; fi
  done
}
# reader N PARAM: notes every value of PARAM it reads.
reader() {
  while [ "$(date +%s)" -lt "$END" ]; do
    "$CLI" get "$P" "$2" >>"$T/r$1.seen" 2>>"$T/r$1.err"
    "$CLI" info "$P" >/dev/null 2>>"$T/r$1.err"
  done
}
calculator() {
  while [ "$(date +%s)" -lt "$END" ]; do "$CLI" calc "$P" >/dev/null 2>>"$T/calc.err"; done
}

writer 1 其他费用率 10 &
writer 2 人工工资 5000 &
writer 3 年有效利用小时数 2000 &
writer 4 材料费率 10 &
reader 1 其他费用率 &
reader 2 年有效利用小时数 &
calculator &
wait

# A failure is a refusal with the program's message, never SQLite's.
cat "$T"/*.err 2>/dev/null | grep -v "当前项目已经被占用" | grep -q . &&
  { cat "$T"/*.err | sort | uniq -c | head; fail "unexpected messages"; }

total=0
for w in "1 其他费用率" "2 人工工资" "3 年有效利用小时数" "4 材料费率"; do
  set -- $w
  [ -s "$T/w$1.ok" ] || continue
  total=$((total + $(wc -l <"$T/w$1.ok")))
  last=$(tail -n 1 "$T/w$1.ok")
  stored=$("$CLI" get "$P" "$2") || fail "get $2"
  [ "$stored" = "$last" ] || fail "$2: the last saved value $last is not in the file ($stored)"
done
[ "$total" -gt 0 ] || fail "no set went through in ${SECONDS_TO_RUN}s"

for r in 1 2; do
  [ -s "$T/r$r.seen" ] || continue
  sort -n -c "$T/r$r.seen" 2>/dev/null || fail "reader $r saw a value disappear: $(tr '\n' ' ' <"$T/r$r.seen")"
done

# Nothing is left behind once every program has closed the file.
[ ! -e "$P-wal" ] && [ ! -e "$P-shm" ] || fail "log files left beside the project"

# "需要重新计算：否" holds only beside current results.
if "$CLI" info "$P" | grep -q "需要重新计算：否"; then
  cp "$P" "$T/copy.ravo"
  "$CLI" calc "$T/copy.ravo" >/dev/null 2>&1 || fail "calc of the copy"
  "$CLI" dump "$P" >"$T/stored.json" && "$CLI" dump "$T/copy.ravo" >"$T/fresh.json" || fail "dump"
  cmp -s "$T/stored.json" "$T/fresh.json" || fail "stored results differ from a fresh calculation"
fi
echo "ok: $total saved edits"
