#!/bin/sh
# The repayment methods of the long-term loan through ravo-cli: a plan of
# principal that does not add up to the loan is said by `set` (kept, with
# "提示：") and refused by `calc` (the calculation stops, nothing saved);
# once it adds up, the loan is repaid as planned.  Repaying as much as the
# funds allow over a period too short for them warns on stderr with the
# principal left, and every year repays what its funds allowed.
# Usage: cli_repayment.sh RAVO_CLI APP_DIR
. "$(dirname "$0")/lib.sh"
PY=/usr/bin/python3

P="$T/plan.ravo"
expect_rc 0 "$CLI" new "$P" --sort sole --type wind
expect_rc 0 "$CLI" calc "$P"
# The loan after construction (two construction years).
expect_rc 0 "$CLI" get "$P" 长期借款 --year 0
a=$(cat "$T/out")
expect_rc 0 "$CLI" get "$P" 长期借款 --year 1
loan=$($PY -c "import sys; print('%.2f' % (float(sys.argv[1]) + float(sys.argv[2])))" "$a" "$(cat "$T/out")")

expect_rc 0 "$CLI" set "$P" 借款还本付息方式 3
grep -q "^提示：按还本计划还款时，预定还款期内（运营期第1年至第15年）的计划还本额合计0.00万元，应等于还款期初的长期借款（含建设期利息）${loan}万元" "$T/err" \
  || { cat "$T/err"; fail "set does not say that the plan misses the loan"; }
expect_rc 1 "$CLI" calc "$P"
grep -q "计划还本额合计0.00万元.*请调整还本计划后重新计算！" "$T/err" || { cat "$T/out" "$T/err"; fail "calc does not refuse the plan"; }
expect_rc 0 "$CLI" get "$P" 长期借款本年还本 --year 2
[ "$(cat "$T/out")" != "$loan" ] || fail "a refused plan was calculated"

# Half in the first operation year, the rest in the fifth.
half=$($PY -c "import sys; print('%.2f' % (float(sys.argv[1]) / 2))" "$loan")
rest=$($PY -c "import sys; print('%.2f' % (float(sys.argv[1]) - float(sys.argv[2])))" "$loan" "$half")
expect_rc 0 "$CLI" set "$P" 长期借款还本计划 "$half" --year 2
grep -q "^提示：按还本计划还款时" "$T/err" || fail "a plan that still misses is not said"
expect_rc 0 "$CLI" set "$P" 长期借款还本计划 "$rest" --year 6
[ -s "$T/err" ] && { cat "$T/err"; fail "a plan that adds up is still refused"; }
expect_rc 0 "$CLI" calc "$P"
expect_rc 0 "$CLI" dump "$P"
$PY - "$T/out" "$half" "$rest" <<'PY' || fail "the plan is not the schedule"
import json, sys
rows = {r["name"]: r for r in json.load(open(sys.argv[1], encoding="utf-8"))}
half, rest = float(sys.argv[2]), float(sys.argv[3])
principal = rows["长期借款本年还本"]["values"]
end = rows["长期借款期末借款余额"]["values"]
# the last planned year takes up what the two decimals leave
assert abs(principal[2] - half) < 1e-9 and abs(principal[6] - rest) <= 0.01, principal
assert all(v == 0 for i, v in enumerate(principal) if i not in (2, 6)), principal
assert end[6] == 0 and abs(end[5] - end[2]) < 1e-9, end
rate = rows["长期借款有效年利率"]["value"]
interest = rows["长期借款本年付息"]["values"]
assert abs(interest[3] - rate * end[2]) < 1e-9, (interest, rate)
PY

# As much as the funds allow, over three years: far too short.
Q="$T/capacity.ravo"
expect_rc 0 "$CLI" new "$Q" --sort sole --type pv
expect_rc 0 "$CLI" set "$Q" 借款还本付息方式 2
expect_rc 0 "$CLI" set "$Q" 预定还款期 3
expect_rc 0 "$CLI" calc "$Q"
grep -q "^警告：按最大偿还能力还款：还款期末仍有长期借款本金[0-9.]*万元未能用可用于还款的资金偿还，已在第5年（还款期最后一年）一次还清" "$T/err" \
  || { cat "$T/err"; fail "no warning of the principal left"; }
expect_rc 0 "$CLI" dump "$Q"
$PY - "$T/out" <<'PY' || fail "the capacity schedule"
import json, sys
rows = {r["name"]: r for r in json.load(open(sys.argv[1], encoding="utf-8"))}
y = lambda n: rows[n]["values"]
funds, principal = y("可用于还款的资金"), y("长期借款本年还本")
net, dep, amo, pay = y("净利润"), y("折旧费"), y("摊销费"), y("应付利润")
for i in (2, 3):  # the first two repayment years repay their funds
    want = max(0.0, net[i] + dep[i] + amo[i] - pay[i])
    assert abs(funds[i] - want) < 1e-6 * max(1, want), (i, funds[i], want)
    assert abs(principal[i] - funds[i]) < 1e-9, (i, principal[i], funds[i])
left = rows["最大偿还能力未还本金"]["value"]
assert left > 0 and abs(principal[4] - (funds[4] + left)) < 1e-6, (principal[4], funds[4], left)
assert y("长期借款期末借款余额")[4] == 0 or abs(y("长期借款期末借款余额")[4]) < 1e-6
PY
exit 0
