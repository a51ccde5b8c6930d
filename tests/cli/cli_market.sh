#!/bin/sh
# Market pricing, curtailment and degradation, and green certificates
# through ravo-cli: listed by params, set (single and JSON) through the
# input rules, calculated, and shown in report 3.
# Usage: cli_market.sh RAVO_CLI APP_DIR
set -u
CLI="$1"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
expect_rc() { want=$1; shift; "$@" >"$T/out" 2>"$T/err"; rc=$?; [ "$rc" = "$want" ] || { cat "$T/out" "$T/err"; fail "rc $rc (want $want): $*"; }; }
near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d < 1e-9) }'; }

P="$T/市场化.ravo"
expect_rc 0 "$CLI" new "$P" --sort sole --type wind --yes
for group in 发电量折减 市场化电价 绿证; do
  expect_rc 0 "$CLI" params "$P" --group "$group"
  [ -s "$T/out" ] || fail "params lists nothing of $group"
done
expect_rc 0 "$CLI" params "$P" --group 市场化电价
grep -q "机制电价（含增值税）" "$T/out" || fail "params does not list the mechanism price"

cat >"$T/market.json" <<'JSON'
{"电价输入方式": 3, "机制电量比例各年相同": 0.8, "机制电价（含增值税）": 0.55, "机制电价执行年限": 2,
 "市场电价各年相同（含增值税）": 0.45, "发电折减计算方式": 1, "限电率各年相同": 0.05,
 "绿证价格各年相同": 50, "绿证比例各年相同": 0.5}
JSON
expect_rc 0 "$CLI" set "$P" --json "$T/market.json"
expect_rc 0 "$CLI" calc "$P"
# Under the mechanism (index 2, the first operation year): 0.8·0.55 + 0.2·0.45.
near "$("$CLI" get "$P" 电价（含增值税） --year 2)" 0.53 || fail "tariff under the mechanism"
near "$("$CLI" get "$P" 电价（含增值税） --year 4)" 0.45 || fail "tariff after the term"
# 50 000 kW · 2 000 h · 0.95 = 9.5e7 kWh; half of it certified at 50 元/MWh = 237.5 万元.
near "$("$CLI" get "$P" 年上网电量 --year 3)" 95000000 || fail "curtailed output"
near "$("$CLI" get "$P" 绿证收入 --year 3)" 237.5 || fail "green certificates"
expect_rc 0 "$CLI" report "$P" 3
grep -q "绿证收入" "$T/out" || fail "report 3 has no green-certificate row"
grep -q "发电量（折减前）" "$T/out" || fail "report 3 has no output before the deductions"
grep -q "机制电量" "$T/out" || fail "report 3 has no mechanism output"

# Refused values leave the file as it was.
cp "$P" "$T/before.ravo"
expect_rc 1 "$CLI" set "$P" 机制电价计算方式 3
grep -q "机制电价计算方式只能为0、1或2！" "$T/err" || { cat "$T/err"; fail "method message"; }
expect_rc 1 "$CLI" set "$P" 限电率各年相同 1.5
grep -q "限电率各年相同取值范围：\[0,1\]" "$T/err" || { cat "$T/err"; fail "curtailment message"; }
cmp -s "$P" "$T/before.ravo" || fail "a refused value changed the file"

# The bidder's question: the mechanism price solved for the after-tax
# project IRR of the run above; it is that run's price again.
irr=$("$CLI" get "$P" 所得税后项目投资财务内部收益率)
expect_rc 0 "$CLI" set "$P" 试算电价项目投资财务内部收益率 "$irr"
expect_rc 0 "$CLI" set "$P" 机制电价计算方式 1
expect_rc 0 "$CLI" set "$P" 机制电价（含增值税） 0.3
expect_rc 0 "$CLI" calc "$P"
price=$("$CLI" get "$P" 机制电价（含增值税）)
awk -v p="$price" 'BEGIN { d = p - 0.55; if (d < 0) d = -d; exit !(d < 1e-3) }' || fail "solved mechanism price $price, want 0.55"
echo OK
