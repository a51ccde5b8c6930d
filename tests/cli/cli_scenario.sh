#!/bin/sh
# End to end through ravo-cli: scenarios added, listed, renamed, changed and
# removed (undoable edits kept in the file), the comparison of the base case
# with them against the same inputs calculated directly, the project's
# inputs left alone, and the messages and exit codes of bad arguments.
# Usage: cli_scenario.sh RAVO_CLI APP_DIR
set -u
CLI="$1"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
expect_rc() { want=$1; shift; "$@" >"$T/out" 2>"$T/err"; rc=$?; [ "$rc" = "$want" ] || { cat "$T/out" "$T/err"; fail "rc $rc (want $want): $*"; }; }

P="$T/情景.ravo"
expect_rc 0 "$CLI" new "$P" --sort sole --type wind
expect_rc 0 "$CLI" calc "$P"
inputs() { for n in 建设投资 年有效利用小时数 电价各年相同输入值; do "$CLI" get "$P" "$n"; "$CLI" get "$P" "$n" --year 1 2>/dev/null; done; }
inputs >"$T/inputs.before"

expect_rc 0 "$CLI" scenario "$P" list
grep -q "^项目中没有情景。$" "$T/out" || fail "empty list"
expect_rc 0 "$CLI" scenario "$P" add 低风速 年有效利用小时数=1800
expect_rc 0 "$CLI" scenario "$P" add 高电价 电价各年相同输入值+=0.05 "建设投资[2]=1000"
expect_rc 0 "$CLI" scenario "$P" set 高电价 电价各年相同输入值=0.65
expect_rc 0 "$CLI" scenario "$P" add 临时
expect_rc 0 "$CLI" scenario "$P" rename 临时 投资增加
expect_rc 0 "$CLI" scenario "$P" set 投资增加 "建设投资*=1.1"
expect_rc 0 "$CLI" info "$P"
grep -q "需要重新计算：否" "$T/out" || { cat "$T/out"; fail "a scenario edit marked the results out of date"; }
expect_rc 0 "$CLI" scenario "$P" list --format json
/usr/bin/python3 - "$T/out" <<'PY' || fail "list is not as expected"
import json, sys
s = json.load(open(sys.argv[1], encoding="utf-8"))["scenarios"]
assert s == [{"name": "低风速", "changes": ["年有效利用小时数=1800"]},
             {"name": "高电价", "changes": ["电价各年相同输入值=0.65"]},
             {"name": "投资增加", "changes": ["建设投资*=1.1"]}], s
PY

# The comparison: the base case as calculated, each scenario as the project
# calculated with its inputs.
expect_rc 0 "$CLI" scenario "$P" calc --format json
cp "$T/out" "$T/calc.json"
inputs >"$T/inputs.after"
cmp -s "$T/inputs.before" "$T/inputs.after" || fail "inputs changed by the comparison"
"$CLI" get "$P" 所得税后项目投资财务净现值Last >"$T/base.npv" || fail "get base npv"
Q="$T/直接.ravo"
cp "$P" "$Q"
expect_rc 0 "$CLI" set "$Q" 年有效利用小时数 1800
expect_rc 0 "$CLI" calc "$Q"
"$CLI" get "$Q" 所得税后项目投资财务净现值Last >"$T/low.npv" || fail "get npv"
"$CLI" get "$Q" 所得税后项目投资财务内部收益率 >"$T/low.irr" || fail "get irr"
/usr/bin/python3 - "$T/calc.json" "$T/base.npv" "$T/low.npv" "$T/low.irr" <<'PY' || fail "comparison figures are not as expected"
import json, sys
r = json.load(open(sys.argv[1], encoding="utf-8"))
names = [i["name"] for i in r["indicators"]]
assert names == ["项目投资财务内部收益率（所得税后）", "资本金财务内部收益率", "项目投资财务净现值（所得税后）",
                 "项目投资回收期（所得税后）", "平准化度电成本（不含增值税）", "偿债备付率（最小值）", "项目总投资",
                 "经营期平均电价（含增值税）"], names
cols = r["scenarios"]
assert [c["name"] for c in cols] == ["基本方案", "低风速", "高电价", "投资增加"]
assert cols[0]["base"] and not cols[1]["base"] and all(c["done"] for c in cols)
base_npv, low_npv, low_irr = (float(open(f).read()) for f in sys.argv[2:5])
assert abs(cols[0]["values"][2] - base_npv) < 1e-6, (cols[0]["values"][2], base_npv)
assert abs(cols[1]["values"][2] - low_npv) < 1e-6, (cols[1]["values"][2], low_npv)
assert abs(cols[1]["values"][0] - low_irr * 100) < 1e-9
# one tariff of 0.6, then 0.65 元/kWh with VAT every year
assert abs(cols[0]["values"][7] - 0.6) < 1e-9 and abs(cols[2]["values"][7] - 0.65) < 1e-9
assert cols[3]["values"][6] > cols[0]["values"][6] and cols[3]["values"][2] < cols[0]["values"][2]
PY
expect_rc 0 "$CLI" scenario "$P" calc 高电价
head -1 "$T/out" | grep -q "^情景分析对比表$" || fail "table title"
grep -q "^指标	单位	基本方案	高电价$" "$T/out" || { cat "$T/out"; fail "table heading"; }
grep -q "^经营期平均电价（含增值税）	元/kWh	0.6000	0.6500$" "$T/out" || { cat "$T/out"; fail "tariff row"; }

expect_rc 0 "$CLI" scenario "$P" remove 投资增加
expect_rc 0 "$CLI" scenario "$P" list
grep -q "投资增加" "$T/out" && fail "removed scenario still listed"

# Refused edits and bad arguments: a message, exit code 1 (2 for usage), nothing written.
cp "$P" "$T/before.ravo"
expect_rc 1 "$CLI" scenario "$P" add 低风速
grep -q "已有名为“低风速”的情景" "$T/err" || fail "duplicate name message"
expect_rc 1 "$CLI" scenario "$P" add "" 年有效利用小时数=1
grep -q "情景名称不能为空" "$T/err" || fail "empty name message"
expect_rc 1 "$CLI" scenario "$P" add 一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一
grep -q "情景名称过长：最多30个字" "$T/err" || fail "long name message"
expect_rc 1 "$CLI" scenario "$P" add 新 无此参数=1
grep -q "项目中没有参数“无此参数”" "$T/err" || fail "unknown parameter message"
expect_rc 1 "$CLI" scenario "$P" add 新 年有效利用小时数
grep -q "无法识别的改变" "$T/err" || fail "bad change message"
expect_rc 1 "$CLI" scenario "$P" add 新 "建设投资=5"
grep -q "是逐年参数" "$T/err" || fail "per-year message"
expect_rc 1 "$CLI" scenario "$P" remove 无此情景
grep -q "项目中没有名为“无此情景”的情景" "$T/err" || fail "missing scenario message"
expect_rc 1 "$CLI" scenario "$P" calc 无此情景
expect_rc 1 "$CLI" scenario "$P" rename 低风速
expect_rc 1 "$CLI" scenario "$P" list --format xml
cmp -s "$P" "$T/before.ravo" || fail "a refused edit wrote to the project"
expect_rc 2 "$CLI" scenario "$P" bogus
expect_rc 2 "$CLI" scenario "$P"
expect_rc 0 "$CLI" scenario --help
grep -q "ravo-cli scenario FILE list" "$T/out" || fail "help"

# A value a rule refuses is only known when the scenario is calculated
# against the inputs of the day: that column says why, exit code 1.
expect_rc 0 "$CLI" scenario "$P" add 过高 "年有效利用小时数+=8000"
expect_rc 1 "$CLI" scenario "$P" calc
grep -q "过高：情景“过高”：" "$T/err" || { cat "$T/err"; fail "refused scenario message"; }
grep -q "^低风速	" "$T/out" && fail "a scenario name as an indicator row"
grep -q "^说明	" "$T/out" || { cat "$T/out"; fail "no 说明 row"; }
inputs >"$T/inputs.after"
cmp -s "$T/inputs.before" "$T/inputs.after" || fail "inputs changed"
echo "ok"
