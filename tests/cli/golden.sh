#!/bin/sh
# The default wind and PV projects, and six variants of each (every mode
# flipped, short-term loans, storage with a capitalised replacement
# investment, an expensed one, market pricing with deductions, repaying as
# much as the funds allow over a period too short for them), calculated by
# ravo-cli and by tests/golden/default_project.py, an independent model written
# from the formulas; every indicator and every year of the model's per-year
# results must agree to 1e-9 relative.  Keeps the figures hard-coded in
# tests/core/test_engine_golden.cpp in step with the model.
# Usage: golden.sh RAVO_CLI APP_DIR
set -u
CLI="$1"
HERE=$(cd "$(dirname "$0")" && pwd)
GOLDEN="$HERE/../golden"
PY=/usr/bin/python3
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for plant in wind pv; do
  for variant in default modes short_loans storage replacement_expensed market repay_capacity; do
    P="$T/$plant-$variant.ravo"
    "$CLI" new "$P" --sort sole --type $plant --yes >/dev/null 2>&1 || fail "new $plant"
    set --
    if [ $variant != default ]; then
      "$CLI" set "$P" --json "$GOLDEN/variant_$variant.json" >"$T/out" 2>&1 || { cat "$T/out"; fail "set $variant"; }
      set -- --set "$GOLDEN/variant_$variant.json"
    fi
    "$CLI" calc "$P" >"$T/calc.out" 2>&1 || { cat "$T/calc.out"; fail "calc $plant $variant"; }
    # calc prints the discounted paybacks (a number, or "—" where the NPV at
    # the benchmark rate stays negative) and the levelised cost with its parts.
    for shown in "动态投资回收期（所得税前）" "动态投资回收期（所得税后）"; do
      grep -q "^$shown：\([0-9]\|—$\)" "$T/calc.out" || { cat "$T/calc.out"; fail "calc does not print $shown"; }
    done
    for shown in "平准化度电成本（不含增值税）" "平准化度电成本（含增值税）" "平准化度电成本：投资" \
        "平准化度电成本：运维" "平准化度电成本：税费"; do
      grep -q "^$shown：-\?[0-9]" "$T/calc.out" || { cat "$T/calc.out"; fail "calc does not print $shown"; }
    done
    # and the coverage of the debt service (every variant has a loan).
    for shown in "偿债备付率（最小值）" "偿债备付率（平均值）" "贷款期偿债覆盖率（LLCR）"; do
      grep -q "^$shown：-\?[0-9]" "$T/calc.out" || { cat "$T/calc.out"; fail "calc does not print $shown"; }
    done
    "$CLI" dump "$P" >"$T/dump.json" || fail "dump $plant $variant"
    $PY "$GOLDEN/default_project.py" --project $plant --years "$@" >"$T/model.json" || fail "model $plant $variant"
    $PY - "$T/model.json" "$T/dump.json" $plant $variant <<'PY' || fail "$plant $variant differs from the model"
import json, math, sys
model = json.load(open(sys.argv[1], encoding="utf-8"))[sys.argv[3]]
rows = json.load(open(sys.argv[2], encoding="utf-8"))
dump = {}
for r in rows:
    dump.setdefault(r["name"], r)  # the first of a repeated name
label = sys.argv[3] + "/" + sys.argv[4]
assert model["stopped"] is None, (label, model["stopped"])
bad = []

def check(what, want, got, scale):
    if want is None or (isinstance(want, float) and math.isnan(want)):
        return  # left open by the formulas
    if want == "—" or got == "—":  # an indicator that does not exist
        if want != got:
            bad.append("%s: model %r, ravo-cli %r" % (what, want, got))
        return
    if not abs(got - want) <= 1e-9 * max(abs(want), scale):
        bad.append("%s: model %r, ravo-cli %r" % (what, want, got))

for name, want in model.items():
    if name in ("stopped", "years") or name.startswith("balance:"):
        continue
    if name.startswith("sum:"):
        series = dump[name[4:]]["values"]
        check(name, want, sum(series), max([1.0] + [abs(v) for v in series]))
    else:
        check(name, want, dump[name]["value"], 1e-300)
for name, values in model["years"].items():
    got = dump[name]["values"]
    if len(got) != len(values):
        bad.append("%s: %d years, model %d" % (name, len(got), len(values)))
        continue
    # Near-zero years are compared against the size of the whole series.
    scale = max([1e-6] + [abs(v) for v in values])
    for i, (want, g) in enumerate(zip(values, got)):
        check("%s[%d]" % (name, i), want, g, scale)
for line in bad[:20]:
    print(label, line)
sys.exit(1 if bad else 0)
PY
  done
done
echo "ok"
