#!/bin/sh
# The indicators of ravo-cli: `calc --format json` (each indicator with its
# name, unit and value) and `batch` (one summary table of several projects,
# as CSV and as a workbook), with a project that fails among them.
# Usage: cli_batch.sh RAVO_CLI APP_DIR
. "$(dirname "$0")/lib.sh"
PY=/usr/bin/python3

mkdir "$T/sites"
W="$T/sites/1东山风电.ravo"; S="$T/sites/2西坡光伏.ravo"; A="$T/sites/3北湖收购.ravo"
expect_rc 0 "$CLI" new "$W" --sort sole --type wind --name 东山风电
expect_rc 0 "$CLI" new "$S" --sort joint --type pv --name 西坡光伏
expect_rc 0 "$CLI" new "$A" --sort purchase --type wind --name 北湖收购
# The sites differ: 80 MW in the east, 2200 hours in the west.
expect_rc 0 "$CLI" set "$W" 装机容量 80000
expect_rc 0 "$CLI" set "$S" 年有效利用小时数 2200

# --- calc --format json: saved, every indicator named with its unit; the
# figures are the project's own parameters.
expect_rc 0 "$CLI" calc "$W" --format json
cp "$T/out" "$T/w.json"
# 总投资 is the sum of the yearly 项目总投资, shown to four decimals.
expect_rc 0 "$CLI" params "$W"
TOTAL=$(awk -F '\t' '$2 == "项目总投资" { gsub(/[][]/, "", $4); n = split($4, v, " "); s = 0; for (k = 1; k <= n; k++) s += v[k]; printf "%.10f", s }' "$T/out")
expect_rc 0 "$CLI" get "$W" 所得税后项目投资财务内部收益率
IRR=$(cat "$T/out")
$PY - "$T/w.json" "$TOTAL" "$IRR" <<'PY' || fail "calc json"
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
total, irr = float(sys.argv[2]), float(sys.argv[3])
assert d["name"] == "东山风电" and d["saved"] is True, d
by = {i["name"]: i for i in d["indicators"]}
assert len(by) == len(d["indicators"]) >= 20, len(d["indicators"])
assert by["装机容量"]["unit"] == "kW" and by["装机容量"]["value"] == 80000, by["装机容量"]
assert by["总投资"]["unit"] == "万元" and abs(by["总投资"]["value"] - total) <= 5e-5, (by["总投资"], total)
i = by["项目投资财务内部收益率（所得税后）"]
assert i["unit"] == "%", i
# The parameter holds a fraction; the summary shows percent.
assert abs(i["value"] - 100 * irr) < 5e-3, (i, irr)
assert all(set(x) == {"name", "unit", "value", "text"} for x in d["indicators"])
assert isinstance(d["warnings"], list)
PY
# The parts of the levelised cost and the coverage of the debt service are
# in both forms, named alike and with the same figures.
expect_rc 0 "$CLI" calc "$W" --no-save
cp "$T/out" "$T/w.txt"
$PY - "$T/w.json" "$T/w.txt" <<'PY' || fail "calc json and text differ"
import json, sys
by = {i["name"]: i for i in json.load(open(sys.argv[1], encoding="utf-8"))["indicators"]}
text = dict(l.rsplit("：", 1) for l in open(sys.argv[2], encoding="utf-8").read().splitlines() if "：" in l)
names = ["平准化度电成本：投资", "平准化度电成本：运维", "平准化度电成本：税费", "偿债备付率（最小值）",
         "偿债备付率（平均值）", "贷款期偿债覆盖率（LLCR）"]
for n in names:
    assert n in by and by[n]["value"] is not None, (n, sorted(by))
    # The same figure, each form rounded to its own decimals.
    decimals = len(text[n].partition(".")[2])
    assert abs(float(text[n]) - by[n]["value"]) <= 0.5 * 10 ** -decimals + 1e-9, (n, text[n], by[n])
parts = sum(by[n]["value"] for n in names[:3])
assert abs(parts - by["平准化度电成本（不含增值税）"]["value"]) <= 2e-4, parts
assert 0 < by["偿债备付率（最小值）"]["value"] <= by["偿债备付率（平均值）"]["value"]
PY
expect_rc 2 "$CLI" calc "$W" --format xml
# --no-save says so and leaves the file as it was.
expect_rc 0 "$CLI" set "$S" 年有效利用小时数 2300
md5=$(md5sum <"$S")
expect_rc 0 "$CLI" calc "$S" --no-save --format json
grep -q '"saved": false' "$T/out" || fail "json of --no-save"
[ "$(md5sum <"$S")" = "$md5" ] || fail "calc --no-save --format json changed the file"
expect_rc 0 "$CLI" set "$S" 年有效利用小时数 2200

# --- batch: a folder of three projects into one CSV table; the files stay
# as they were without --save.
md5=$(cat "$W" "$S" "$A" | md5sum)
expect_rc 0 "$CLI" batch "$T/sum.csv" "$T/sites"
grep -q "已汇总 3 个项目" "$T/out" || fail "batch summary line"
[ "$(cat "$W" "$S" "$A" | md5sum)" = "$md5" ] || fail "batch without --save changed a project"
expect_rc 0 "$CLI" calc "$S" --format json --no-save
cp "$T/out" "$T/s.json"
$PY - "$T/sum.csv" "$T/w.json" "$T/s.json" <<'PY' || fail "batch csv"
import csv, json, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))
head, body = rows[0], rows[1:]
assert head[:2] == ["项目文件", "项目名称"] and head[-1] == "错误", head
assert [r[1] for r in body] == ["东山风电", "西坡光伏", "北湖收购"], [r[1] for r in body]
assert all(len(r) == len(head) for r in body)
assert all(r[-1] == "" for r in body), [r[-1] for r in body]
col = {t: k for k, t in enumerate(head)}
for row, js in ((body[0], sys.argv[2]), (body[1], sys.argv[3])):
    for i in json.load(open(js, encoding="utf-8"))["indicators"]:
        title = i["name"] + ("（" + i["unit"] + "）" if i["unit"] else "")
        cell = row[col[title]]
        if i["value"] is None:
            assert cell == i["text"], (title, cell)
        else:
            assert abs(float(cell) - i["value"]) <= 1e-9 * max(1, abs(i["value"])), (title, cell, i["value"])
# The sites compare: 80 MW beside 50 MW; the acquisition has its own
# indicators and none of the plants'.
assert float(body[0][col["装机容量（kW）"]]) == 80000
assert float(body[1][col["装机容量（kW）"]]) == 50000
assert body[2][col["收购价格（万元）"]] != "" and body[0][col["收购价格（万元）"]] == ""
assert body[2][col["装机容量（kW）"]] == ""
PY

# --- the same as a workbook, projects named one by one.
expect_rc 0 "$CLI" batch "$T/sum.xlsx" "$W" "$S" "$A"
$PY - "$T/sum.xlsx" <<'PY' || fail "batch xlsx"
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
assert ws.title == "项目汇总", ws.title
values = [[c.value for c in row] for row in ws.iter_rows()]
head = next(r for r in values if r and r[0] == "项目文件")
body = values[values.index(head) + 1:]
body = [r for r in body if r and r[0]]
assert [r[1] for r in body] == ["东山风电", "西坡光伏", "北湖收购"], body
k = head.index("装机容量（kW）")
assert body[0][k] == 80000 and isinstance(body[0][k], (int, float)), body[0][k]
PY

# --- --save stores the results.
expect_rc 0 "$CLI" set "$W" 装机容量 90000
expect_rc 0 "$CLI" info "$W"
grep -q "需要重新计算：是" "$T/out" || fail "a changed project needs calculating"
expect_rc 0 "$CLI" batch "$T/sum.csv" "$W" --save
expect_rc 0 "$CLI" info "$W"
grep -q "需要重新计算：否" "$T/out" || fail "batch --save did not store the results"

# --- a file that is no project: its reason in its row, the others written,
# exit code 1.
printf 'junk' >"$T/sites/0坏.ravo"
expect_rc 1 "$CLI" batch "$T/bad.csv" "$T/sites"
grep -q "无效的项目文件" "$T/err" || fail "batch does not name the failure"
$PY - "$T/bad.csv" <<'PY' || fail "batch with a failing project"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))
assert len(rows) == 5, len(rows)
assert rows[1][0].endswith("0坏.ravo") and "无效的项目文件" in rows[1][-1], rows[1]
assert [r[1] for r in rows[2:]] == ["东山风电", "西坡光伏", "北湖收购"]
PY

# --- usage.
expect_rc 1 "$CLI" batch "$T/sum.txt" "$W"
grep -q ".csv 或 .xlsx" "$T/err" || fail "table name"
expect_rc 1 "$CLI" batch "$T/sum.csv"
grep -q "请给出要汇总的项目" "$T/err" || fail "no projects"
echo "ok"
