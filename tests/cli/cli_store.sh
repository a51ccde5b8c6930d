#!/bin/sh
# End to end through ravo-cli: create, read, write (single and JSON),
# dump, protect, and the messages and exit codes of bad input.
# Usage: cli_store.sh RAVO_CLI APP_DIR
set -u
CLI="$1"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
expect_rc() { want=$1; shift; "$@" >"$T/out" 2>"$T/err"; rc=$?; [ "$rc" = "$want" ] || { cat "$T/out" "$T/err"; fail "rc $rc (want $want): $*"; }; }

P="$T/风电 O'Brien.ravo"
expect_rc 0 "$CLI" new "$P" --sort sole --type wind --name "O'Brien \"风电\""
"$CLI" info "$P" | grep -q "项目名称：O'Brien \"风电\"" || fail "name with quotes not stored as given"
"$CLI" info "$P" | grep -q "项目类型：风电" || fail "type"
[ "$("$CLI" get "$P" 计算期)" = 22 ] || fail "default period"

# A second "new" on the same file asks; without --yes the answer is no.
expect_rc 1 "$CLI" new "$P" --sort sole --type wind
grep -q "已经存在，是否覆盖？" "$T/err" || fail "overwrite question"

# Single sets go through the commands: the period resizes the lists.
expect_rc 0 "$CLI" set "$P" 运营期 25
[ "$("$CLI" get "$P" 计算期)" = 27 ] || fail "period not recomputed"
expect_rc 0 "$CLI" get "$P" 折减后发电系数 --year 26
[ "$(cat "$T/out")" = 1 ] || fail "new year of the generation coefficient is not 1"
expect_rc 1 "$CLI" get "$P" 折减后发电系数 --year 27
expect_rc 1 "$CLI" set "$P" 运营期 abc
grep -q "不是有效的数值" "$T/err" || fail "non-number message"
expect_rc 1 "$CLI" set "$P" 没有的参数 1
grep -q "参数“没有的参数”不存在！" "$T/err" || fail "unknown name message"

# JSON: scalars first (the period), then the years; all or nothing.
cat >"$T/in.json" <<'J'
{"年有效利用小时数": 2100, "运营期": 3, "经营成本": [0, 0, 11, 12.5, 13]}
J
expect_rc 0 "$CLI" set "$P" --json "$T/in.json"
[ "$("$CLI" get "$P" 计算期)" = 5 ] || fail "json period"
[ "$("$CLI" get "$P" 经营成本 --year 3)" = 12.5 ] || fail "json year value"
cat >"$T/bad.json" <<'J'
{"年有效利用小时数": 999, "不存在的参数": 1}
J
expect_rc 1 "$CLI" set "$P" --json "$T/bad.json"
grep -q "不存在的参数" "$T/err" || fail "json unknown name not named"
[ "$("$CLI" get "$P" 年有效利用小时数)" = 2100 ] || fail "rejected json changed something"
printf '{"经营成本": [1, 2, 3, 4, 5, 6]}' >"$T/long.json"
expect_rc 1 "$CLI" set "$P" --json "$T/long.json"
printf '{"年有效利用小时数": "x"}' >"$T/nan.json"
expect_rc 1 "$CLI" set "$P" --json "$T/nan.json"

# dump is JSON that a reader accepts, with every parameter.
"$CLI" dump "$P" >"$T/dump.json" || fail "dump"
/usr/bin/python3 - "$T/dump.json" <<'PY' || fail "dump is not the expected JSON"
import json, sys
rows = json.load(open(sys.argv[1], encoding="utf-8"))
names = {r["name"]: r for r in rows}
assert len(rows) > 300, len(rows)
assert names["经营成本"]["values"][3] == 12.5
assert names["年有效利用小时数"]["value"] == 2100
assert all(len(r["values"]) == 5 for r in rows if "values" in r)
PY

# A protected project opens only with its password.
expect_rc 0 "$CLI" passwd "$P" --new Secret1
expect_rc 1 "$CLI" info "$P"
expect_rc 1 "$CLI" info "$P" --password secret1
grep -q "密码错误" "$T/err" || fail "wrong password message"
expect_rc 0 "$CLI" info "$P" --password Secret1

# Files that are not projects.
printf 'junk' >"$T/junk.ravo"
expect_rc 1 "$CLI" info "$T/junk.ravo"
grep -q "无效的项目文件！" "$T/err" || fail "junk file"
expect_rc 1 "$CLI" info "$T/none.ravo"
grep -q "该项目文件不存在或者可能被删除！" "$T/err" || fail "missing file"
expect_rc 2 "$CLI" frobnicate
# The program folder holds the templates, the sample projects and the guide.
APP="$2"
for f in DataTemplate/ElecProject.vte DataTemplate/AcquireProject.db help/index.html \
         Projects/示例风电项目.ravo Projects/示例光伏项目.ravo Projects/示例合资风电项目.ravo \
         Projects/示例收购风电项目.ravo Projects/示例市场化风电项目.ravo; do
  [ -f "$APP/$f" ] || fail "program folder lacks $f"
done
expect_rc 0 "$CLI" info "$APP/Projects/示例合资风电项目.ravo"
grep -q "需要重新计算：否" "$T/out" || fail "sample project not calculated"
grep -q "项目性质：合资" "$T/out" || fail "sample joint venture"
# The PV sample is a plant with storage and a replacement investment,
# calculated: its storage investment is 10 % of 50 000 kW for 2 h at 600 元/kWh.
expect_rc 0 "$CLI" info "$APP/Projects/示例光伏项目.ravo"
grep -q "需要重新计算：否" "$T/out" || fail "PV sample not calculated"
[ "$("$CLI" get "$APP/Projects/示例光伏项目.ravo" 储能建设投资 --year 1)" = 600 ] || fail "PV sample storage"
[ "$("$CLI" get "$APP/Projects/示例光伏项目.ravo" 维持运营投资 --year 14)" = 400 ] || fail "PV sample replacement"
# Its modules degrade 1 % in the first year and 0.4 % a year after: of
# 50 000 kW · 1 300 h, 1 % is lost in the storage and 99 % of the first
# operation year's output, 98.6 % of the second's and 89.4 % of the 25th's
# remain; the second construction year (45 % in operation) counts as a
# first year.
for yk in "1 28667925" "2 63706500" "3 63449100" "26 57528900"; do
  set -- $yk
  got=$("$CLI" get "$APP/Projects/示例光伏项目.ravo" 年上网电量 --year "$1")
  /usr/bin/python3 -c "import sys; sys.exit(abs(float('$got') - $2) > 1e-6)" || fail "PV sample output of year $1: $got, not $2"
done
# The market wind sample, calculated: 80 % at the mechanism price 0.33 and
# the rest at the market price 0.27 for twelve operation years (0.318),
# then 0.27; 50 000 kW · 2 300 h less 5 % curtailed and 1 % lost in the
# storage reach the grid.
M="$APP/Projects/示例市场化风电项目.ravo"
expect_rc 0 "$CLI" info "$M"
grep -q "需要重新计算：否" "$T/out" || fail "market sample not calculated"
[ "$("$CLI" get "$M" 电价（含增值税） --year 13)" = 0.318 ] || fail "market sample: tariff in the mechanism's last year"
[ "$("$CLI" get "$M" 电价（含增值税） --year 14)" = 0.27 ] || fail "market sample: tariff after the mechanism"
[ "$("$CLI" get "$M" 年上网电量 --year 3)" = 108157500 ] || fail "market sample: output to the grid"
# The acquisition sample: calculated, its book values add up, the synergy is
# the difference of the two enterprise values and its value is of the order
# of the price.
S="$APP/Projects/示例收购风电项目.ravo"
expect_rc 0 "$CLI" info "$S"
grep -q "需要重新计算：否" "$T/out" || fail "acquisition sample not calculated"
grep -q "项目性质：收购" "$T/out" || fail "acquisition sample kind"
expect_rc 0 "$CLI" report "$S" 16 --format json
cp "$T/out" "$T/r16.json"
expect_rc 0 "$CLI" report "$S" 10 --format json
cp "$T/out" "$T/r10.json"
expect_rc 0 "$CLI" get "$S" 收购后企业价值
after=$(cat "$T/out")
/usr/bin/python3 - "$T/r16.json" "$T/r10.json" "$after" <<'PYEOF' || fail "acquisition sample figures"
import json, sys
book = {r["No"]: r["Value"] for r in json.load(open(sys.argv[1]))["rows"]}
values = {r["No"]: r["Value"] for r in json.load(open(sys.argv[2]))["rows"]}
after = float(sys.argv[3])
assert abs(book["1"] + book["2"] + book["3"] - book["4"]) < 2e-4, book
assert abs(book["5"] + book["6"] + book["7"] - book["8"]) < 2e-4, book
assert abs(book["4"] - book["8"]) < 1e-4 and book["7"] > 0, book
debts = book["5"] + book["6"]
assert 0.5 * values["2"] < values["1"] < 3 * values["2"], values
# synergy = value after − target value − liabilities taken over
assert abs(values["6"] - (after - values["1"] - debts)) < 1e-3, (values, after, debts)
assert values["6"] > 0  # the acquirer runs the plant for less
# market value added = synergy + target value − price
assert abs(values["5"] - (values["6"] + values["1"] - values["2"])) < 1e-3, values
PYEOF
# Every project is of type wind or PV: "--type none" is refused for every
# kind, and no file is made.
for sort in sole joint purchase; do
  expect_rc 2 "$CLI" new "$T/无类型-$sort.ravo" --sort $sort --type none
  grep -q "新建项目须指定项目类型：--type wind（风电）或 --type pv（光伏）" "$T/err" || fail "type none ($sort)"
  [ ! -e "$T/无类型-$sort.ravo" ] || fail "type none made a file ($sort)"
done
echo "ok"
