#!/bin/sh
# End to end through ravo-cli: single- and multi-factor sensitivity runs,
# their tables, what they leave in the project, and the messages and exit
# codes of bad options.
# Usage: cli_sensitivity.sh RAVO_CLI APP_DIR
set -u
CLI="$1"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
expect_rc() { want=$1; shift; "$@" >"$T/out" 2>"$T/err"; rc=$?; [ "$rc" = "$want" ] || { cat "$T/out" "$T/err"; fail "rc $rc (want $want): $*"; }; }

P="$T/敏感性.ravo"
expect_rc 0 "$CLI" new "$P" --sort sole --type wind
inputs() { for n in 建设投资 年有效利用小时数 电价各年相同输入值 长期借款利率 投入资本金（金额）; do "$CLI" get "$P" "$n"; "$CLI" get "$P" "$n" --year 1 2>/dev/null; done; }
inputs >"$T/inputs.before"

# Single-factor: every factor and scheme of the template.
expect_rc 0 "$CLI" sensitivity "$P" --single
cp "$T/out" "$T/single.txt"
grep -q "^\[1/" "$T/err" || fail "no progress line"
grep -q "投资变化分析 方案1（-10%）" "$T/err" || fail "no progress line per scheme"
[ "$("$CLI" get "$P" 敏感性计算方式选择)" = 0 ] || fail "mode after a single-factor run"
inputs >"$T/inputs.after"
cmp -s "$T/inputs.before" "$T/inputs.after" || fail "inputs changed by the analysis"
"$CLI" get "$P" 所得税后项目投资财务内部收益率 >"$T/irr" || fail "get irr"
/usr/bin/python3 - "$T/single.txt" "$T/irr" <<'PY' || fail "single-factor tables are not as laid out"
import sys
text = open(sys.argv[1], encoding="utf-8").read()
single, coeff = text.split("\n\n")
rows = [l.split("\t") for l in single.strip().split("\n")]
assert rows[0] == ["单因素敏感性分析"], rows[0]
head = rows[1]
factors = ["投资变化分析", "产量变化分析", "电价变化分析", "利率变化分析"]
assert head == ["指标"] + [f"{f}|方案{k}" for f in factors for k in range(1, 6)], head
assert rows[2] == ["变化幅度（%）"] + ["-10", "-5", "5", "10", "15"] * 4, rows[2]
assert len(rows) == 3 + 10, len(rows)
assert all(len(r) == 21 for r in rows[1:])
irr = next(r for r in rows if r[0] == "项目投资财务内部收益率（所得税后）（%）")
values = [float(v) for v in irr[1:]]
# More investment, less return; more output or tariff, more return.
assert values[0] > values[4] and values[5] < values[9] and values[10] < values[14], values
rows = [l.split("\t") for l in coeff.strip().split("\n")]
assert rows[0] == ["敏感性系数与临界点"]
assert rows[1] == ["敏感性因素", "变化幅度（%）", "内部收益率（%）", "敏感度系数", "临界点（%）"], rows[1]
base = rows[2]
stored = float(open(sys.argv[2]).read())
assert base[0] == "基本方案" and abs(float(base[2]) - stored * 100) < 0.006, (base, stored)
assert len(rows) == 3 + 20
inv = [r for r in rows if r[0] == "投资变化分析"]
assert [r[1] for r in inv] == ["-10", "-5", "5", "10", "15"]
assert all(float(r[3]) < 0 for r in inv), inv
assert len({r[4] for r in inv}) == 1 and float(inv[0][4]) > 0, inv
PY

# Multi-factor: tariff and output together, two positions.
expect_rc 0 "$CLI" sensitivity "$P" --multi --factors 电价,产量 --schemes -10,5%
[ "$("$CLI" get "$P" 敏感性计算方式选择)" = 1 ] || fail "mode after a multi-factor run"
/usr/bin/python3 - "$T/out" <<'PY' || fail "multi-factor table is not as laid out"
import sys
rows = [l.split("\t") for l in open(sys.argv[1], encoding="utf-8").read().rstrip("\n").split("\n")]
assert rows[0] == ["多因素敏感性分析"]
assert rows[1] == ["敏感性因素及评价指标", "方案1", "方案2", "方案3", "方案4", "方案5"], rows[1]
assert rows[2] == ["投资变化幅度", "", "", "", "", ""], rows[2]
assert rows[3] == ["产量变化幅度", "-10%", "5%", "", "", ""], rows[3]
assert rows[4] == ["电价变化幅度", "-10%", "5%", "", "", ""], rows[4]
assert rows[5] == ["利率变化幅度", "", "", "", "", ""], rows[5]
assert rows[6][0] == " " * 14 + "评价指标"
irr = next(r for r in rows if r[0] == "项目投资财务内部收益率（所得税后）（%）")
assert float(irr[1]) < float(irr[2]) and irr[3:] == ["", "", ""], irr
PY
inputs >"$T/inputs.after"
cmp -s "$T/inputs.before" "$T/inputs.after" || fail "inputs changed by the multi-factor analysis"

# Bad options: a message, exit code 1, nothing changed.
expect_rc 1 "$CLI" sensitivity "$P"
grep -q "请用 --single 或 --multi" "$T/err" || fail "missing mode message"
expect_rc 1 "$CLI" sensitivity "$P" --single --multi
expect_rc 1 "$CLI" sensitivity "$P" --single --factors 投资,风速
grep -q "未知的敏感性因素“风速”" "$T/err" || fail "unknown factor message"
expect_rc 1 "$CLI" sensitivity "$P" --single --schemes -10,abc
grep -q "方案“abc”不是有效的数值！" "$T/err" || fail "bad scheme message"
expect_rc 1 "$CLI" sensitivity "$P" --single --schemes 1,2,3,4,5,6
grep -q "方案最多5个！" "$T/err" || fail "too many schemes message"
# From −99 % to +1000 %, numbers only: nothing else is stored.
for bad in -150 -100% 1e308 1e308% 1001 nan inf; do
  expect_rc 1 "$CLI" sensitivity "$P" --single --schemes "-10,$bad"
  grep -qF "方案“$bad”" "$T/err" || { cat "$T/err"; fail "scheme $bad: message does not name it"; }
  grep -qF "变化幅度应在-99%到1000%之间！" "$T/err" || grep -qF "不是有效的数值" "$T/err" ||
    { cat "$T/err"; fail "scheme $bad: no range message"; }
done
[ "$("$CLI" get "$P" 敏感性计算方式选择)" = 1 ] || fail "a rejected run changed the mode"

# Full factor names work too; one factor, one scheme.
expect_rc 0 "$CLI" sensitivity "$P" --single --factors 利率变化分析 --schemes 10
head -2 "$T/out" | tail -1 | grep -qx "指标	利率变化分析|方案1" || fail "only the chosen column"

# Curtailment and the market price are factors of the projects that use them.
expect_rc 1 "$CLI" sensitivity "$P" --single --factors 市场电价
grep -q "敏感性因素“市场电价变化分析”不适用于本项目：电价输入方式不是市场化电价！" "$T/err" || fail "market price offered to a fixed tariff"
expect_rc 1 "$CLI" sensitivity "$P" --single --factors 限电率
grep -q "敏感性因素“限电率变化分析”不适用于本项目" "$T/err" || fail "curtailment offered without a curtailment rate"
for kv in "电价输入方式 3" "机制电量比例各年相同 0" "市场电价各年相同（含增值税） 0.5" "发电折减计算方式 1" "限电率各年相同 0.1"; do
  expect_rc 0 "$CLI" set "$P" $kv
done
expect_rc 0 "$CLI" calc "$P"
inputs >"$T/inputs.before"
"$CLI" get "$P" 限电率各年相同 >>"$T/inputs.before"
"$CLI" get "$P" 市场电价各年相同（含增值税） >>"$T/inputs.before"
expect_rc 0 "$CLI" sensitivity "$P" --single --factors 限电率,市场电价,投资 --schemes -10,10
/usr/bin/python3 - "$T/out" <<'PY' || fail "curtailment and market price columns are not as laid out"
import sys
single, coeff = open(sys.argv[1], encoding="utf-8").read().split("\n\n")
rows = [l.split("\t") for l in single.strip().split("\n")]
factors = ["投资变化分析", "限电率变化分析", "市场电价变化分析"]
assert rows[1] == ["指标"] + [f"{f}|方案{k}" for f in factors for k in (1, 2)], rows[1]
irr = [float(v) for v in next(r for r in rows if r[0] == "项目投资财务内部收益率（所得税后）（%）")[1:]]
# More curtailment, less return; a higher market price, more return.
assert irr[2] > irr[3] and irr[4] < irr[5], irr
rows = [l.split("\t") for l in coeff.strip().split("\n")]
names = [r[0] for r in rows[3:]]
assert names == ["投资变化分析"] * 2 + ["限电率变化分析"] * 2 + ["市场电价变化分析"] * 2, names
assert float(rows[5][3]) < 0 and float(rows[7][3]) > 0, rows
PY
inputs >"$T/inputs.after"
"$CLI" get "$P" 限电率各年相同 >>"$T/inputs.after"
"$CLI" get "$P" 市场电价各年相同（含增值税） >>"$T/inputs.after"
cmp -s "$T/inputs.before" "$T/inputs.after" || fail "inputs changed by the curtailment and market price analysis"
echo "ok"
