#!/bin/sh
# The input rules through ravo-cli: every refused value exits 1 with the
# rule's message naming the parameter and leaves the file byte for byte as
# it was; `set --json` is all or nothing; bad JSON gets a clear message.
# Usage: cli_rules.sh RAVO_CLI APP_DIR
. "$(dirname "$0")/lib.sh"

P="$T/rules.ravo"
"$CLI" new "$P" --sort sole --type wind >/dev/null || fail "new"
# A new file is made in the journal mode of editing, so even the first
# refused value leaves every byte of it.
cp "$P" "$T/orig.ravo"
"$CLI" set "$P" 装机容量 -1 >/dev/null 2>&1 && fail "set 装机容量 -1 accepted"
cmp -s "$P" "$T/orig.ravo" || fail "the first refused value changed a new file"

# refused NAME VALUE MESSAGE [--year I]
refused() {
  name=$1; value=$2; message=$3; shift 3
  "$CLI" set "$P" "$name" "$value" "$@" >"$T/out" 2>"$T/err"
  rc=$?
  [ "$rc" = 1 ] || { cat "$T/err"; fail "set $name $value $*: rc $rc (want 1)"; }
  grep -qF "参数“$name”" "$T/err" || { cat "$T/err"; fail "set $name $value: message does not name the parameter"; }
  grep -qF "$message" "$T/err" || { cat "$T/err"; fail "set $name $value: want “$message”"; }
  [ "$(grep -c . "$T/err")" = 1 ] || { cat "$T/err"; fail "set $name $value: more than one message"; }
  cmp -s "$P" "$T/orig.ravo" || fail "set $name $value $* changed the file"
}

refused 一月装机 1000 "首年装机月份不能小于建设起始月！" --year 0
refused 五月装机 56000 "装机进度合计不能大于装机容量50000 kW！" --year 1
refused 九月装机 100 "是装机进度的平衡月份" --year 1
refused 十月装机 100 "装机月份不能大于建设末年施工月数！" --year 1
refused 一月装机 100 "装机进度只能输入建设期内各年的装机！" --year 5
refused 装机容量 -100 "装机容量应大于0且不大于10000000（kW）！"
refused 装机容量 999999999999 "装机容量应大于0"
refused 装机容量 1e308 "装机容量应大于0"
refused 装机容量 1e4000 "超出了可以保存的数值范围"
refused 资本金投入比例 1.5 "资本金投入比例取值范围：[0,1]"
refused 长期借款利率 4.2 "请输入小数，例如 0.049 表示 4.9%"
refused 运营期 1e9 "运营期取值范围：[1,99]（年）"
refused 建设期 0 "建设期至少为1年！"
refused 建设期 -1 "建设期至少为1年！"
refused 建设期 1e12 "建设期取值范围：[1,10]（年）"
refused 建设期 1.5 "建设期应为整数"
refused 建设起始月 0 "请输入合适的数值[1..12]！"

# JSON: one refused value refuses all, and names its parameter.
printf '{"年有效利用小时数": 2100, "运营期": 25, "长期借款利率": 4.9}' >"$T/bad.json"
"$CLI" set "$P" --json "$T/bad.json" >"$T/out" 2>"$T/err" && fail "json with a refused value exited 0"
grep -qF "参数“长期借款利率”" "$T/err" || { cat "$T/err"; fail "json refusal does not name the parameter"; }
cmp -s "$P" "$T/orig.ravo" || fail "a refused json changed the file"

# JSON that is not what it should be: clear messages, nothing written.
json_refused() {
  printf '%s' "$1" >"$T/j.json"
  "$CLI" set "$P" --json "$T/j.json" >"$T/out" 2>"$T/err" && fail "json $1 exited 0"
  grep -qF "$2" "$T/err" || { cat "$T/err"; fail "json $1: want “$2”"; }
  grep -q "stoul" "$T/err" && { cat "$T/err"; fail "json $1: a raw library message"; }
  cmp -s "$P" "$T/orig.ravo" || fail "json $1 changed the file"
}
json_refused '{"\uZZZZ": 1}' "\\u 之后应为4位十六进制数字"
json_refused '{"\ud800": 1}' "单独的高位代理项"
json_refused '{"\udc00x": 1}' "单独的低位代理项"
json_refused '{"\ud800\u0041": 1}' "高位代理项之后应为低位代理项"
json_refused '{"运营期": 21, "运营期": 22}' "参数“运营期”出现了两次"
json_refused '{"装机容量": 1e4000}' "参数“装机容量”的值超出了可以保存的数值范围！"

# A set is judged as a whole: values that only hold together (every partner
# share, the last one too; a schedule with its last-year month count) go in,
# a set that does not hold together leaves every byte.
J="$T/joint.ravo"
"$CLI" new "$J" --sort joint --type wind >/dev/null || fail "new joint"
"$CLI" set "$J" 合资企业个数 3 || fail "partner count"
cp "$J" "$T/joint-orig.ravo"
json_set() { printf '%s' "$1" >"$T/set.json"; "$CLI" set "$J" --json "$T/set.json" >"$T/out" 2>"$T/err"; }
json_set '{"合资企业1股份": 0.2, "合资企业2股份": 0.5, "合资企业3股份": 0.3, "合资企业4股份": 0}' ||
  { cat "$T/err"; fail "every share at once refused"; }
[ "$("$CLI" get "$J" 合资企业3股份)" = 0.3 ] || fail "the last share as given"
cp "$J" "$T/joint-orig.ravo"
json_set '{"合资企业1股份": 0.5, "合资企业2股份": 0.6, "合资企业3股份": 0.3}' && fail "shares of 1.4 accepted"
grep -qF "前3个合资企业的股份比例之和为1.4，应等于1！" "$T/err" || { cat "$T/err"; fail "shares: message"; }
cmp -s "$J" "$T/joint-orig.ravo" || fail "refused shares changed the file"
# The wind template installs April to September of year 2; six months with
# the schedule that fits them is one consistent set, the months alone not.
json_set '{"建设末年施工月数": 6, "一月装机": [0, 0], "二月装机": [0, 0], "三月装机": [0, 0],
  "四月装机": [0, 20000], "五月装机": [0, 20000], "六月装机": [0, 10000], "七月装机": [0, 0],
  "八月装机": [0, 0], "九月装机": [0, 0], "十月装机": [0, 0], "十一月装机": [0, 0], "十二月装机": [0, 0]}' ||
  { cat "$T/err"; fail "months with their schedule refused"; }
[ "$("$CLI" get "$J" 建设末年施工月数)" = 6 ] || fail "months not stored"
[ "$("$CLI" get "$J" 九月装机 --year 1)" = 0 ] || fail "schedule not stored"
cp "$J" "$T/joint-orig.ravo"
json_set '{"建设末年施工月数": 4}' && fail "months before the installations accepted"
grep -qF "参数“建设末年施工月数”的值“4”未被接受：建设末年施工月数不能小于末年有装机月份！" "$T/err" ||
  { cat "$T/err"; fail "months: message"; }
cmp -s "$J" "$T/joint-orig.ravo" || fail "refused months changed the file"
json_set '{"五月装机": [0, 15000]}' && fail "a schedule short of the capacity accepted"
grep -qF "装机进度合计45000 kW应等于装机容量50000 kW！" "$T/err" || { cat "$T/err"; fail "schedule total: message"; }
cmp -s "$J" "$T/joint-orig.ravo" || fail "a refused schedule changed the file"
# Subsidy item counts are 1 to 5, as the subsidy frames accept them.
json_set '{"电价补贴项（应税）": 0, "电价补贴项（免税）": 6}' && fail "subsidy count 0 accepted"
grep -qF "参数“电价补贴项（应税）”的值“0”未被接受：电价补贴项取值范围：[1,5]" "$T/err" ||
  { cat "$T/err"; fail "subsidy count: message"; }
cmp -s "$J" "$T/joint-orig.ravo" || fail "a refused subsidy count changed the file"

# The same inputs as the input views give the same stored project: the
# schedule balances with September, a capacity change moves September.
"$CLI" set "$P" 五月装机 10000 --year 1 || fail "accepted schedule cell"
[ "$("$CLI" get "$P" 九月装机 --year 1)" = 6000 ] || fail "September does not balance the schedule"
"$CLI" set "$P" 装机容量 60000 || fail "capacity"
[ "$("$CLI" get "$P" 九月装机 --year 1)" = 16000 ] || fail "the capacity change is not in September"
# A longer operation period continues the last year of every input.
"$CLI" set "$P" 土地租用费 12 --year 21 || fail "land rent"
"$CLI" set "$P" 运营期 22 || fail "longer period"
[ "$("$CLI" get "$P" 土地租用费 --year 23)" = 12 ] || fail "the added year does not continue the last one"
exit 0
