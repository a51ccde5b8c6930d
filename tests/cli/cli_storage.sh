#!/bin/sh
# Storage and replacement investment through ravo-cli: the inputs are listed
# by params, set by set --json (a refused value leaves the file as it was),
# and after calc their rows carry the figures worked by hand.
# Usage: cli_storage.sh RAVO_CLI APP_DIR
set -u
CLI="$1"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
expect_rc() { want=$1; shift; "$@" >"$T/out" 2>"$T/err"; rc=$?; [ "$rc" = "$want" ] || { cat "$T/out" "$T/err"; fail "rc $rc (want $want): $*"; }; }
# The total ("合计") of the row numbered $3 named $4 in report $2 of project $1.
total() { "$CLI" report "$1" "$2" | awk -v no="$3" -v name="$4" '$1 == no && $2 == name { print $3; exit }'; }

P="$T/配储.ravo"
expect_rc 0 "$CLI" new "$P" --sort sole --type wind
expect_rc 0 "$CLI" params "$P"
for name in 配储 储能功率计算方式 储能投资分年比例 储能容量租赁价格 维持运营投资处理方式 维持运营投资（金额）; do
  grep -q "	$name	" "$T/out" || fail "params does not list $name"
done

# A refused value (a duration beyond 24 h) refuses the whole set.  (The
# first edit switches a new file to its journal mode, which writes the
# header: the comparison starts after one.)
expect_rc 0 "$CLI" set "$P" 储能时长 4
cp "$P" "$T/before.ravo"
cat >"$T/bad.json" <<'J'
{"配储": 1, "储能时长": 30}
J
expect_rc 1 "$CLI" set "$P" --json "$T/bad.json"
grep -q "储能时长取值范围：\[0,24\]" "$T/err" || { cat "$T/err"; fail "refusal message"; }
cmp -s "$P" "$T/before.ravo" || fail "a refused set changed the file"

# 10 % of 50 000 kW for 2 h at 800 元/kWh: 800 万元 of storage, leased at
# 120 元/(kW·年): 60 万元 a year times the production (0.45 in the last
# construction year, then 20 full years) = 1 227 万元; replaced in operation
# year 8 at half its cost (400) besides 500 entered for year 6, expensed.
cat >"$T/in.json" <<'J'
{"配储": 1, "储能时长": 2, "储能容量租赁价格": 120, "储能更换年份": 8, "维持运营投资处理方式": 1,
 "维持运营投资（金额）": [0, 0, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]}
J
expect_rc 0 "$CLI" set "$P" --json "$T/in.json"
expect_rc 0 "$CLI" calc "$P"
[ "$(total "$P" 1 1.4 储能投资)" = 800.0000 ] || fail "report 1 storage: $(total "$P" 1 1.4 储能投资)"
[ "$(total "$P" 3 1.4 储能容量租赁收入)" = 1227.0000 ] || fail "report 3 lease: $(total "$P" 3 1.4 储能容量租赁收入)"
[ "$(total "$P" 2 10 维持运营投资（费用化）)" = 900.0000 ] || fail "report 2 expensed: $(total "$P" 2 10 维持运营投资（费用化）)"
[ "$(total "$P" 6 2.6 维持运营投资)" = 900.0000 ] || fail "report 6 replacement: $(total "$P" 6 2.6 维持运营投资)"
[ "$(total "$P" 7 2.7 维持运营投资)" = 900.0000 ] || fail "report 7 replacement: $(total "$P" 7 2.7 维持运营投资)"
expect_rc 0 "$CLI" get "$P" 维持运营投资 --year 9
[ "$(cat "$T/out")" = 400 ] || fail "storage replacement in year index 9: $(cat "$T/out")"
echo "ok"
