#!/bin/sh
# The core's layers include only layers below their own: the store nothing
# of the others, the engine only the store, the sensitivity model and the
# reports the store and the engine; no core file includes Qt or the GUI.
# Only the platform layer (src/core/store/uPlatform.cpp) asks which system
# the program is built for.
# Usage: layers.sh SOURCE_DIR
set -e
core="$1/src/core"
status=0
check() {  # folder, the folders it must not include
  folder=$1; shift
  for above in "$@"; do
    if grep -rn "#include *[\"<]\(\.\./\)*$above/" "$core/$folder" --include='*.h' --include='*.cpp'; then
      echo "layers: $folder/ includes $above/, a layer above it"
      status=1
    fi
  done
}
check store engine sensitivity reports risk
check engine sensitivity reports risk
check sensitivity reports risk
check reports sensitivity risk
check risk reports
if grep -rn "#include *<Q[A-Za-z]*>\|#include *[\"<]\(\.\./\)*gui/" "$core" --include='*.h' --include='*.cpp'; then
  echo "layers: the core includes Qt or the GUI"
  status=1
fi
if grep -rln "_WIN32\|Q_OS_\|__linux__\|__APPLE__" "$1/src" | grep -v "/src/core/store/uPlatform.cpp$"; then
  echo "layers: system-specific code outside the platform layer"
  status=1
fi
exit $status
