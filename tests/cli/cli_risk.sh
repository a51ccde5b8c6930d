#!/bin/sh
# End to end through ravo-cli: a Monte Carlo risk run repeated with its
# seed, its text and JSON figures, the tornado, what it stores and what it
# leaves alone, and the messages and exit codes of bad options.
# Usage: cli_risk.sh RAVO_CLI APP_DIR
set -u
CLI="$1"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
expect_rc() { want=$1; shift; "$@" >"$T/out" 2>"$T/err"; rc=$?; [ "$rc" = "$want" ] || { cat "$T/out" "$T/err"; fail "rc $rc (want $want): $*"; }; }

P="$T/风险.ravo"
expect_rc 0 "$CLI" new "$P" --sort sole --type wind
expect_rc 0 "$CLI" calc "$P"
inputs() { for n in 建设投资 年有效利用小时数 电价各年相同输入值 长期借款利率 材料费率 修理费率各年相同; do "$CLI" get "$P" "$n"; "$CLI" get "$P" "$n" --year 1 2>/dev/null; done; }
inputs >"$T/inputs.before"

F="投资:三角:-10:0:15,发电量:正态:8,电价:均匀:-10:5,经营成本,利率"
expect_rc 0 "$CLI" risk "$P" --runs 400 --seed 11 --factors "$F" --correlation 0.5 --format json --threads 1
cp "$T/out" "$T/one.json"
grep -q "^\[400/400\]" "$T/err" || fail "no progress to the end"
expect_rc 0 "$CLI" risk "$P" --runs 400 --seed 11 --factors "$F" --correlation 0.5 --format json --threads 2
cmp -s "$T/out" "$T/one.json" || fail "the same seed gave other figures on two threads"
inputs >"$T/inputs.after"
cmp -s "$T/inputs.before" "$T/inputs.after" || fail "inputs changed by the analysis"
"$CLI" get "$P" 所得税后项目投资财务内部收益率 >"$T/irr" || fail "get irr"
/usr/bin/python3 - "$T/one.json" "$T/irr" <<'PY' || fail "JSON figures are not as expected"
import json, sys
r = json.load(open(sys.argv[1], encoding="utf-8"))
base_irr = float(open(sys.argv[2]).read()) * 100
assert r["runs"] == 400 and r["seed"] == 11 and r["stopped"] == 0, r
assert [f["name"] for f in r["factors"]] == ["静态投资", "发电量（利用小时数）", "电价", "经营成本", "借款利率"]
assert r["factors"][0] == {"name": "静态投资", "distribution": "三角分布", "min": -10, "mode": 0, "max": 15}, r["factors"][0]
assert r["factors"][1] == {"name": "发电量（利用小时数）", "distribution": "正态分布", "sd": 8}, r["factors"][1]
assert r["factors"][3]["min"] == -10 and r["factors"][3]["max"] == 10
names = [i["name"] for i in r["indicators"]]
assert names == ["项目投资财务内部收益率（所得税后）", "资本金财务内部收益率", "项目投资财务净现值（所得税后）", "平准化度电成本（不含增值税）"], names
irr = r["indicators"][0]
assert abs(irr["base"] - base_irr) < 1e-9, (irr["base"], base_irr)
assert irr["p10"] < irr["p50"] < irr["p90"] and irr["sd"] > 0
assert irr["benchmark"] == 8 and 0 < irr["probability"] < 1, irr
assert irr["defined"] + irr["notDefined"] == 400
lcoe = r["indicators"][3]
assert lcoe["probability"] is None and lcoe["benchmark"] is None and lcoe["unit"] == "元/kWh"
PY

# --no-save opens the project for reading: the file stays byte for byte.
cp "$P" "$T/before.ravo"
expect_rc 0 "$CLI" risk "$P" --runs 50 --seed 3 --factors 电价 --no-save
cmp -s "$P" "$T/before.ravo" || fail "--no-save wrote to the project"
grep -q "^风险分析（拉丁超立方抽样）：运行 50 次，随机种子 3" "$T/out" || { cat "$T/out"; fail "text heading"; }
grep -q "^电价	三角分布	-10.00% / 0.00% / 10.00%$" "$T/out" || { cat "$T/out"; fail "factor line"; }
grep -q "^项目投资财务内部收益率（所得税后）	%	" "$T/out" || fail "indicator line"

# The tornado: ±5 %, sorted by swing.
expect_rc 0 "$CLI" risk "$P" --runs 10 --factors 投资,电价,利率 --tornado irr --swing 5 --format json
/usr/bin/python3 - "$T/out" <<'PY' || fail "tornado is not as expected"
import json, sys
t = json.load(open(sys.argv[1], encoding="utf-8"))["tornado"]
bars = t["bars"]
assert [b["lowChange"] for b in bars] == [-5, -5, -5] and [b["highChange"] for b in bars] == [5, 5, 5], bars
swings = [b["swing"] for b in bars]
assert swings == sorted(swings, reverse=True), swings
for b in bars:
    assert abs(abs(b["high"] - b["low"]) - b["swing"]) < 1e-9, b
tariff = next(b for b in bars if b["name"] == "电价")
assert tariff["low"] < t["base"] < tariff["high"], tariff
PY

# Bad options: a message, exit code 1 (2 for an unknown option), nothing changed.
expect_rc 1 "$CLI" risk "$P" --runs 0
grep -q "运行次数\|--runs" "$T/err" || fail "runs message"
expect_rc 1 "$CLI" risk "$P" --runs 100001
expect_rc 1 "$CLI" risk "$P" --runs 12.5
expect_rc 1 "$CLI" risk "$P" --seed -1
expect_rc 1 "$CLI" risk "$P" --factors 投资,风速
grep -q "未知的风险因素“风速”" "$T/err" || fail "unknown factor message"
expect_rc 1 "$CLI" risk "$P" --factors 投资:三角:10:0:-10
grep -q "最小值 ≤ 最可能值 ≤ 最大值" "$T/err" || fail "triangle order message"
expect_rc 1 "$CLI" risk "$P" --factors 投资:三角:-10:0
grep -q "参数个数不对" "$T/err" || fail "parameter count message"
expect_rc 1 "$CLI" risk "$P" --factors 电价:正态:abc
grep -q "不是有效的数值" "$T/err" || fail "bad number message"
expect_rc 1 "$CLI" risk "$P" --correlation 1
expect_rc 1 "$CLI" risk "$P" --tornado roi
expect_rc 2 "$CLI" risk "$P" --bogus
inputs >"$T/inputs.after"
cmp -s "$T/inputs.before" "$T/inputs.after" || fail "inputs changed by refused runs"
expect_rc 0 "$CLI" risk --help
grep -q "ravo-cli risk FILE" "$T/out" || fail "help"

# Curtailment is a factor where the curtailment rate is used; without a
# list of factors it joins the others there, and only there.
expect_rc 1 "$CLI" risk "$P" --factors 限电率 --no-save
grep -q "本项目的发电量折减不按限电率计算，不能以“限电率”为风险因素！" "$T/err" || fail "curtailment refused without a rate"
expect_rc 0 "$CLI" risk "$P" --runs 50 --no-save
grep -q "^限电率" "$T/out" && fail "curtailment listed for a project without a rate"
expect_rc 0 "$CLI" set "$P" 发电折减计算方式 1
expect_rc 0 "$CLI" set "$P" 限电率各年相同 0.1
expect_rc 0 "$CLI" risk "$P" --runs 50 --no-save
grep -q "^限电率	三角分布" "$T/out" || { cat "$T/out"; fail "curtailment not among the default factors"; }
expect_rc 0 "$CLI" risk "$P" --runs 50 --factors 限电率:三角:20:20:20 --no-save --format json
/usr/bin/python3 - "$T/out" <<'PY' || fail "a higher curtailment does not lower every run's return"
import json, sys
r = json.load(open(sys.argv[1], encoding="utf-8"))
irr = next(i for i in r["indicators"] if "内部收益率" in i["name"] and "资本金" not in i["name"])
assert irr["p10"] == irr["p90"] < irr["base"], irr
PY
echo "ok"
