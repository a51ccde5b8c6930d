#!/bin/sh
# A routine that names a parameter no template catalogue has must not
# compile; the right name must.  Usage: param_keys.sh CXX SOURCE_DIR GENERATED_DIR
set -u
CXX=$1 SRC=$2 GEN=$3
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
compile() {
  printf '#include "store/uParamKeyNames.h"\nusing namespace ravo;\nconstexpr TParamKey key = "%s"_p;\nint main() { return key.Index == 0; }\n' "$1" >"$T/key.cpp"
  "$CXX" -std=c++20 -fsyntax-only -I"$SRC/src/core" -I"$GEN" "$T/key.cpp" >"$T/err" 2>&1
}
compile "建设投资" || { echo "FAIL: a catalogue name does not compile:"; cat "$T/err"; exit 1; }
if compile "建设投姿"; then echo "FAIL: a misspelt parameter name compiled"; exit 1; fi
grep -q "not a constant expression" "$T/err" || { echo "FAIL: the misspelt name failed for another reason:"; cat "$T/err"; exit 1; }
echo "ok: the key of a misspelt name is a compile error"
