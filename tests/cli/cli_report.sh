#!/bin/sh
# End to end through ravo-cli: a report as text, CSV and JSON, workbooks of
# the reports (read back with openpyxl), and the messages of bad input.
# Usage: cli_report.sh RAVO_CLI APP_DIR
set -u
CLI="$1"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
expect_rc() { want=$1; shift; "$@" >"$T/out" 2>"$T/err"; rc=$?; [ "$rc" = "$want" ] || { cat "$T/out" "$T/err"; fail "rc $rc (want $want): $*"; }; }
PY=/usr/bin/python3

P="$T/风电.ravo"
expect_rc 0 "$CLI" new "$P" --sort sole --type wind
expect_rc 0 "$CLI" calc "$P"

# Text: the heading, the period over its years, columns that line up when
# Chinese characters count two columns.
expect_rc 0 "$CLI" report "$P" 3
[ "$(head -1 "$T/out")" = "利润与利润分配表" ] || fail "heading of report 3"
sed -n 2p "$T/out" | grep -q "建设期.*运营期" || fail "period titles"
sed -n 3p "$T/out" | grep -q "序号  *项目  *合计  *第1年  *第2年  *第3年" || fail "column titles"
$PY - "$T/out" <<'PY' || fail "text columns do not line up"
import sys, unicodedata
def width(s):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in s)
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
rule = lines[3]
assert set(rule) == {"-"}, rule
# Every row that has a value in the last year ends where the rule ends.
rows = [l for l in lines[4:] if l.strip()]
assert len(rows) >= 20, len(rows)
full = [l for l in rows if l.endswith(("0", "1", "2", "3", "4", "5", "6", "7", "8", "9"))]
assert len(full) >= 15, len(full)
assert all(width(l) == len(rule) for l in full), [l for l in full if width(l) != len(rule)][:2]
PY

# CSV: one title per column, the years after the total.
expect_rc 0 "$CLI" report "$P" 2 --format csv
head -1 "$T/out" | tr -d '\r' | grep -q "^序号,项目,合计,建设期|第1年,建设期|第2年,运营期|第3年," || fail "csv titles"
[ "$(wc -l <"$T/out")" = 13 ] || fail "csv of report 2 has $(wc -l <"$T/out") lines"

# JSON: the statements as calculated add up as printed.
expect_rc 0 "$CLI" report "$P" 5 --format json
cp "$T/out" "$T/r5.json"
$PY - "$T/r5.json" <<'PY' || fail "report 5 as JSON"
import json, sys
r = json.load(open(sys.argv[1], encoding="utf-8"))
assert r["title"] == "财务计划现金流量表" and r["error"] is None
assert r["note"].startswith("注：")
rows = {x["No"]: x for x in r["rows"]}
years = [c["field"] for c in r["columns"] if c["field"].startswith("Value")]
assert len(years) == 22, years
def near(a, b, n):
    assert abs(a - b) <= 0.00005 * (n + 1) + 1e-9, (a, b)
for f in years:
    near(rows["1.1"][f], sum(rows["1.1." + str(k)][f] for k in range(1, 5)), 4)
    near(rows["1.2"][f], sum(rows["1.2." + str(k)][f] for k in range(1, 7)), 6)
    near(rows["3.1"][f], sum(rows["3.1." + str(k)][f] for k in range(1, 7)), 6)
    near(rows["4"][f], rows["1"][f] + rows["2"][f] + rows["3"][f], 3)
assert any(rows["1.1"][f] != 0 for f in years), "nothing calculated"
PY

# Bad input.
expect_rc 1 "$CLI" report "$P" 15
grep -q "独资项目没有报表【投资各方现金流量表】！" "$T/err" || fail "report of another kind"
expect_rc 1 "$CLI" report "$P" 12
grep -q "多因素敏感性分析表" "$T/err" || fail "sensitivity table"
expect_rc 1 "$CLI" report "$P" 8
expect_rc 1 "$CLI" report "$P" abc
grep -q "报表编号“abc”无效！" "$T/err" || fail "bad id"
expect_rc 1 "$CLI" report "$P" 3 --format xml
grep -q "输出格式“xml”无效" "$T/err" || fail "bad format"

# Export: by default every report of the kind but the sensitivity tables,
# in the order of the selection list; each sheet as the report shows it.
expect_rc 0 "$CLI" export "$P" "$T/全部报表.xlsx"
grep -q "导出到$T/全部报表.xlsx成功！" "$T/out" || fail "export message"
expect_rc 0 "$CLI" report "$P" 9 --format json
cp "$T/out" "$T/r9.json"
$PY - "$T/全部报表.xlsx" "$T/r9.json" <<'PY' || fail "exported workbook"
import json, sys
import openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
assert wb.sheetnames == ["项目总投资使用计划与资金筹措表", "借款还本付息计划表", "总成本费用估算表", "项目投资现金流量表",
                         "项目资本金现金流量表", "利润与利润分配表", "财务计划现金流量表", "资产负债表",
                         "财务指标汇总表", "EVA测算表"], wb.sheetnames
ws = wb["资产负债表"]
r = json.load(open(sys.argv[2], encoding="utf-8"))
merged = {str(m) for m in ws.merged_cells.ranges}
assert "A2:A3" in merged and "B2:B3" in merged and "C2:D2" in merged and "E2:X2" in merged, merged
assert ws["A1"].value == "资产负债表" and ws["C2"].value == "建设期" and ws["E2"].value == "运营期"
assert ws["C3"].value == "第1年" and ws["X3"].value == "第22年"
assert ws.freeze_panes == "C4", ws.freeze_panes
fields = [c["field"] for c in r["columns"]]
for i, row in enumerate(r["rows"]):
    for j, f in enumerate(fields):
        got, want = ws.cell(4 + i, j + 1).value, row[f]
        if isinstance(want, str):
            assert got == (want or None) or (j == 0 and i > 0 and want == r["rows"][i - 1]["No"] and got is None), (i, f, got, want)
        elif want is None:
            assert got is None, (i, f, got)
        else:
            assert abs(got - want) < 1e-9 and ws.cell(4 + i, j + 1).number_format == "0.0000", (i, f, got, want)
note = ws.cell(4 + len(r["rows"]) + 1, 1).value
assert note == r["note"], note
PY

expect_rc 0 "$CLI" export "$P" "$T/选.xlsx" --reports 6,1
$PY -c "
import openpyxl, sys
assert openpyxl.load_workbook(sys.argv[1]).sheetnames == ['项目投资现金流量表', '项目总投资使用计划与资金筹措表']
" "$T/选.xlsx" || fail "chosen reports in the chosen order"

# A file that cannot be written is reported and nothing is left behind.
expect_rc 1 "$CLI" export "$P" "$T/没有/x.xlsx"
grep -q "文件夹【$T/没有】不存在！" "$T/err" || fail "missing folder message"
[ ! -e "$T/没有" ] || fail "missing folder made"
mkdir "$T/目录.xlsx"
expect_rc 1 "$CLI" export "$P" "$T/目录.xlsx" --yes
grep -q "【$T/目录.xlsx】是一个文件夹" "$T/err" || fail "directory target message"
# Another project is never replaced by a workbook, whatever the answer.
cp "$P" "$T/另一个.ravo"
for target in "$T/另一个.ravo" "$T/另一个.RAVO.xlsx"; do
  [ -e "$target" ] || cp "$P" "$target"
  expect_rc 1 "$CLI" export "$P" "$target" --yes
  grep -q "是项目文件，不能导出到项目文件" "$T/err" || fail "project target message: $target"
  cmp -s "$P" "$target" || fail "project target changed: $target"
done
# Any other existing file is replaced only with --yes.
printf 'earlier' >"$T/已有.xlsx"
expect_rc 1 "$CLI" export "$P" "$T/已有.xlsx"
grep -q "已经存在，是否覆盖？" "$T/err" || fail "overwrite question"
[ "$(cat "$T/已有.xlsx")" = earlier ] || fail "existing file replaced without --yes"
expect_rc 0 "$CLI" export "$P" "$T/已有.xlsx" --yes
[ "$(cat "$T/已有.xlsx")" != earlier ] || fail "existing file not replaced with --yes"
printf 'earlier' >"$T/locked.xlsx"
if command -v flock >/dev/null 2>&1; then
  expect_rc 1 flock "$T/locked.xlsx" "$CLI" export "$P" "$T/locked.xlsx" --yes
  grep -q "文件【$T/locked.xlsx】已经被打开！" "$T/err" || fail "locked file message"
  [ "$(cat "$T/locked.xlsx")" = earlier ] || fail "locked file changed"
fi
for bad in 1,99 1,1 12 15 x; do
  expect_rc 1 "$CLI" export "$P" "$T/bad.xlsx" --reports "$bad"
  [ ! -e "$T/bad.xlsx" ] || fail "a file was written for --reports $bad"
done
ls -a "$T" | grep -q '\.xlsx\.' && fail "temporary file left behind"

# A joint venture has the parties' table.  A sixth partner, which the
# project has no rows for, is refused by the input rules (a report stopped
# by a missing parameter is tested in the core, ReportMissing).
J="$T/合资.ravo"
expect_rc 0 "$CLI" new "$J" --sort joint --type wind
expect_rc 0 "$CLI" report "$J" 15
grep -q "^1  *甲方" "$T/out" || fail "partner heading row"
grep -q "财务内部收益率（%）" "$T/out" || fail "partner IRR row"
expect_rc 1 "$CLI" set "$J" 合资企业个数 6
grep -q "合资企业个数取值范围：\[2,5\]" "$T/err" || fail "partner count out of range not refused"
expect_rc 0 "$CLI" report "$J" 1

# An acquisition: its own reports, no notes.
A="$T/收购.ravo"
expect_rc 0 "$CLI" new "$A" --sort purchase --type wind
expect_rc 0 "$CLI" export "$A" "$T/收购.xlsx"
$PY -c "
import openpyxl, sys
wb = openpyxl.load_workbook(sys.argv[1])
assert wb.sheetnames[:3] == ['目标企业账面价值表', '收购发生前目标企业绩效指标表', '目标企业净现金流量预测表'], wb.sheetnames
assert len(wb.sheetnames) == 10
ws = wb['总成本费用估算表']
assert ws['D3'].value == '第6年', ws['D3'].value
" "$T/收购.xlsx" || fail "acquisition workbook"
echo "ok"
