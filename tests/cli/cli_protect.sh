#!/bin/sh
# 工程加密 through ravo-cli: a protected file is unreadable without its
# password (to the program and to the sqlcipher tool), opens with it or with
# the recovery password set when it was protected, keeps every value when
# the password changes or goes, and is not replaced without its password.
# Usage: cli_protect.sh RAVO_CLI APP_DIR
. "$(dirname "$0")/lib.sh"
# Settings of its own: the recovery password goes into the user's settings.
XDG_CONFIG_HOME="$T/user"
export XDG_CONFIG_HOME
# The raw key the program derives from its default program key.
PROGRAM_KEY=$(/usr/bin/python3 -c "import hashlib;print(hashlib.pbkdf2_hmac('sha256',b'Ravo#Wind&Sun-16',b'Ravo.project-file.v1',64000).hex())")
sqlcipher_reads() {
  printf "PRAGMA key=\"x'%s'\"; PRAGMA cipher_page_size=4096; SELECT Value1 FROM ProjectInfo WHERE Name='项目名称';\n" "$PROGRAM_KEY" |
    sqlcipher "$1" 2>/dev/null | grep -q "$2"
}

P="$T/甲.ravo"
expect_rc 0 "$CLI" new "$P" --name 保密风场
expect_rc 0 "$CLI" set "$P" 年有效利用小时数 2345.5
"$CLI" dump "$P" >"$T/before.json" || fail "dump"
# The check itself works: the unprotected file reads with the program key.
sqlcipher_reads "$P" 保密风场 || fail "sqlcipher does not read an unprotected file with the program key"

expect_rc 0 "$CLI" passwd "$P" --new 'Pw 1'
grep -q "未设置恢复密码" "$T/err" || fail "no warning without a recovery password"
sqlcipher_reads "$P" 保密风场 && fail "sqlcipher reads a protected file with the program key"
strings -n 4 "$P" | grep -q -e 保密风场 -e 年有效利用小时数 -e ProjectInfo -e PassWord -e 2345 &&
  fail "strings shows names or values of a protected file"
expect_rc 1 "$CLI" dump "$P"
grep -q "该项目已加密" "$T/err" || fail "no password: message"
cp "$P" "$T/copy"
expect_rc 1 "$CLI" dump "$P" --password 'pw 1'
grep -q "密码错误" "$T/err" || fail "wrong password message"
cmp -s "$P" "$T/copy" || fail "a wrong password changed the file"
expect_rc 0 "$CLI" dump "$P" --password 'Pw 1'
cmp -s "$T/out" "$T/before.json" || fail "values changed by protecting"
expect_rc 0 "$CLI" info "$P" --password 'Pw 1'
grep -q "加密：是" "$T/out" || fail "info does not say protected"

# Neither a new project nor an export replaces it without its password.
expect_rc 1 "$CLI" new "$P" --yes
grep -q "已加密" "$T/err" || fail "new --yes message"
expect_rc 1 "$CLI" new "$P" --yes --password wrong
Q="$T/乙.ravo"
expect_rc 0 "$CLI" new "$Q"
expect_rc 1 "$CLI" export "$Q" "$P"
grep -q "是加密的项目文件，不能覆盖！" "$T/err" || fail "export message"
expect_rc 0 "$CLI" dump "$P" --password 'Pw 1'
cmp -s "$T/out" "$T/before.json" || fail "refused overwrite changed the project"

# Change, then remove: every value stays.
expect_rc 1 "$CLI" passwd "$P" --password wrong --new x
expect_rc 0 "$CLI" passwd "$P" --password 'Pw 1' --new 新密码
expect_rc 1 "$CLI" dump "$P" --password 'Pw 1'
expect_rc 0 "$CLI" dump "$P" --password 新密码
cmp -s "$T/out" "$T/before.json" || fail "values changed by a new password"
expect_rc 0 "$CLI" passwd "$P" --password 新密码 --new ''
expect_rc 0 "$CLI" dump "$P"
cmp -s "$T/out" "$T/before.json" || fail "values changed by removing the password"
sqlcipher_reads "$P" 保密风场 || fail "an unprotected file again reads with the program key"

# The recovery password opens files protected while it was set, no others.
expect_rc 0 "$CLI" recovery --new 单位恢复-7
grep -q -F "RecoveryPassword=x25519-pbkdf2-sha256\$600000\$" "$T/user/Ravo/SysConfig.ini" || fail "recovery record"
grep -q "单位恢复" "$T/user/Ravo/SysConfig.ini" && fail "the recovery password is in the settings"
expect_rc 0 "$CLI" passwd "$P" --new user-1
grep -q "未设置恢复密码" "$T/err" && fail "warned although a recovery password is set"
expect_rc 0 "$CLI" passwd "$Q" --new user-2
expect_rc 0 "$CLI" recovery --new ''
expect_rc 0 "$CLI" dump "$P" --password 单位恢复-7
cmp -s "$T/out" "$T/before.json" || fail "recovery password: values"
R="$T/丙.ravo"
expect_rc 0 "$CLI" new "$R"
expect_rc 0 "$CLI" passwd "$R" --new user-3
expect_rc 1 "$CLI" info "$R" --password 单位恢复-7
echo ok
