#!/bin/sh
# A calculation always finishes: a joint-venture PV project whose surplus
# funds are negative in every year before short-term loans (the inputs of
# deficit_joint_pv.json) calculates to the end with its short-term loans,
# shows the equity IRR that does not exist as "—" (summary, text, JSON and
# workbook), shows the same in `get`, `dump` and the coverage ratios of
# years with nothing due, and lists its warnings on stderr; a forgotten column of a wind
# project is warned about with its year and the amount of the year before.
# Usage: cli_calc_warnings.sh RAVO_CLI APP_DIR
. "$(dirname "$0")/lib.sh"
PY=/usr/bin/python3

P="$T/deficit.ravo"
expect_rc 0 "$CLI" new "$P" --sort joint --type pv
expect_rc 0 "$CLI" set "$P" --json "$HERE/deficit_joint_pv.json"
expect_rc 0 "$CLI" calc "$P"
grep -qx "资本金财务内部收益率：—" "$T/out" || { cat "$T/out"; fail "equity IRR not shown as —"; }
grep -q "计算完成，结果已保存。" "$T/out" || fail "not saved"
grep -qx "警告：资本金净现金流量始终为负，内部收益率不存在" "$T/err" || { cat "$T/err"; fail "no reason for the equity IRR"; }
grep -q "^警告：第1年资金不足，借入短期借款[0-9.]*万元$" "$T/err" || { cat "$T/err"; fail "no deficit warning"; }
grep -q "偿债备付率为.*低于1.0" "$T/err" || fail "no DSCR warning"
grep -q "所有者权益为负" "$T/err" || fail "no negative-equity warning"
# No message box stopped anything.
grep -q "^出错\|^提示" "$T/err" && { cat "$T/err"; fail "a message besides the warnings"; }
# The loans are in the file, every year in deficit has one.
expect_rc 0 "$CLI" get "$P" 短期借款 --year 0
$PY -c "import sys; v = float(open(sys.argv[1]).read()); assert v > 0, v" "$T/out" || fail "no short-term loan in year 1"

# The indicator list: "—" for what does not exist, numbers for the rest.
expect_rc 0 "$CLI" report "$P" 10 --format json
cp "$T/out" "$T/r10.json"
$PY - "$T/r10.json" <<'PY' || fail "indicator list"
import json, sys
r = json.load(open(sys.argv[1], encoding="utf-8"))
rows = {x["Name"]: x["Value"] for x in r["rows"]}
assert rows["资本金财务内部收益率"] == "—", rows["资本金财务内部收益率"]
assert rows["项目投资回收期（所得税后）"] == "—", rows["项目投资回收期（所得税后）"]
npv = rows["资本金财务净现值(ic=10%)"]  # labelled with the equity benchmark rate
assert isinstance(npv, float) and npv < 0, npv
assert isinstance(rows["项目投资财务内部收益率（所得税后）"], float)
PY
expect_rc 0 "$CLI" report "$P" 10
grep -q "资本金财务内部收益率 .*—" "$T/out" || { cat "$T/out"; fail "text report without —"; }
expect_rc 0 "$CLI" export "$P" "$T/r.xlsx" --reports 10
$PY - "$T/r.xlsx" <<'PY' || fail "workbook"
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
cells = {}
for row in ws.iter_rows(values_only=True):
    if row and len(row) > 3 and row[1]:
        cells[row[1]] = row[3]
assert cells.get("资本金财务内部收益率") == "—", cells.get("资本金财务内部收益率")
PY

# get and dump show what does not exist as "—" too, not the stored 0: the
# equity IRR, and the coverage ratios of a construction year (nothing due).
expect_rc 0 "$CLI" get "$P" 项目资本金财务内部收益率
[ "$(cat "$T/out")" = "—" ] || { cat "$T/out"; fail "get of the equity IRR"; }
expect_rc 0 "$CLI" get "$P" 利息备付率 --year 0
[ "$(cat "$T/out")" = "—" ] || { cat "$T/out"; fail "get of a construction year's interest cover"; }
expect_rc 0 "$CLI" get "$P" 所得税后项目投资财务内部收益率
$PY -c "import sys; float(open(sys.argv[1]).read())" "$T/out" || fail "get of a defined IRR is no number"
expect_rc 0 "$CLI" dump "$P"
cp "$T/out" "$T/dump.json"
expect_rc 0 "$CLI" report "$P" 4 --format json
cp "$T/out" "$T/r4.json"
$PY - "$T/dump.json" "$T/r4.json" <<'PY' || fail "dump / loan report"
import json, sys
dump = {p["name"]: p for p in json.load(open(sys.argv[1], encoding="utf-8"))}
assert dump["项目资本金财务内部收益率"]["value"] == "—", dump["项目资本金财务内部收益率"]["value"]
assert isinstance(dump["所得税后项目投资财务内部收益率"]["value"], (int, float))
for name in ("利息备付率", "偿债备付率"):
    values = dump[name]["values"]
    assert values[0] == "—", (name, values)           # the construction year
    assert any(isinstance(v, float) for v in values), (name, values)
r4 = json.load(open(sys.argv[2], encoding="utf-8"))
rows = [x for x in r4["rows"] if x["Name"] in ("利息备付率", "偿债备付率")]
assert len(rows) == 2, rows
for row in rows:
    assert row["Value1"] == "—", row
    # Year by year the report and the dump agree on which years are figures.
    values = dump[row["Name"]]["values"]
    for k, v in enumerate(values, 1):
        if ("Value%d" % k) in row:
            assert (row["Value%d" % k] == "—") == (v == "—"), (row["Name"], k, row["Value%d" % k], v)
PY
expect_rc 0 "$CLI" report "$P" 4
grep -q "^计算指标 *利息备付率 *—" "$T/out" || { cat "$T/out"; fail "text loan report without —"; }

# A forgotten column: the labour cost entered per year, year 8 left at 0.
W="$T/wind.ravo"
expect_rc 0 "$CLI" new "$W" --sort sole --type wind
expect_rc 0 "$CLI" set "$W" 人工费计算方式 1
expect_rc 0 "$CLI" set "$W" 人工费（金额） 120 --year 6
expect_rc 0 "$CLI" set "$W" 人工费（金额） 0 --year 7
expect_rc 0 "$CLI" calc "$W"
grep -q "^警告：第8年“.*”为0，而上一年为120，是否漏填了这一年？$" "$T/err" || { cat "$T/err"; fail "no forgotten-column warning"; }
[ "$(grep -c "漏填" "$T/err")" = 1 ] || { cat "$T/err"; fail "more than the one forgotten column"; }
# A project without anything odd calculates without warnings.
D="$T/default.ravo"
expect_rc 0 "$CLI" new "$D" --sort sole --type wind
expect_rc 0 "$CLI" calc "$D"
[ -s "$T/err" ] && { cat "$T/err"; fail "warnings for the default project"; }
echo "ok"
