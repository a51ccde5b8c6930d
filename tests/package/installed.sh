#!/bin/sh
# The Debian package as a user gets it: unpacked into a scratch root, its
# files, its dependencies and its desktop entry checked, the installed
# ravo-cli making, calculating, reporting and exporting a project for a user
# whose home is a new folder, and the installed ravo started under Xvfb until
# its main window shows (a screenshot of it is left beside the package).
# Usage: installed.sh ravo_VERSION_amd64.deb
set -u
DEB=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
T=$(mktemp -d)
GUI_PID=""
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run() { "$@" >"$T/out" 2>"$T/err" || { cat "$T/out" "$T/err"; fail "$*"; }; }

[ -f "$DEB" ] || fail "no package $1"
ROOT="$T/root"
dpkg-deb -x "$DEB" "$ROOT" || fail "unpack"

# Name, version and dependencies.
VERSION=$(dpkg-deb -f "$DEB" Version)
[ "$(basename "$DEB")" = "ravo_${VERSION}_amd64.deb" ] || fail "package name $(basename "$DEB") for version $VERSION"
[ "$(dpkg-deb -f "$DEB" Architecture)" = amd64 ] || fail "architecture"
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
for lib in libqt6widgets6 libqt6charts6 libqt6printsupport6 libsqlcipher libxlsxwriter libssl3 qt6-qpa-plugins fonts-wqy-microhei; do
  echo "$DEPENDS" | grep -q "$lib" || fail "Depends lacks $lib: $DEPENDS"
done
# Every dependency is a package this system has (the programs below run
# against exactly these).
echo "$DEPENDS" | tr ',' '\n' | sed 's/|.*//; s/(.*//; s/ //g' | while read -r dep; do
  [ -z "$dep" ] && continue
  dpkg-query -W -f='${Status}' "$dep" 2>/dev/null | grep -q "install ok installed" || fail "dependency $dep is not a package of this system"
done || exit 1

# Files where a Linux desktop looks for them.
for f in usr/bin/ravo usr/bin/ravo-cli \
         usr/share/ravo/DataTemplate/ElecProject.vte usr/share/ravo/DataTemplate/AcquireProject.db \
         usr/share/ravo/ReportTemplate/ReportTemplate.ini usr/share/ravo/help/index.html \
         usr/share/ravo/Projects/示例风电项目.ravo usr/share/ravo/Projects/示例光伏项目.ravo \
         usr/share/ravo/Projects/示例合资风电项目.ravo usr/share/ravo/Projects/示例收购风电项目.ravo \
         usr/share/applications/ravo.desktop usr/share/mime/packages/ravo-project.xml \
         usr/share/icons/hicolor/scalable/apps/ravo.svg; do
  [ -f "$ROOT/$f" ] || fail "package lacks /$f"
done
[ -x "$ROOT/usr/bin/ravo" ] && [ -x "$ROOT/usr/bin/ravo-cli" ] || fail "programs not executable"
dpkg-deb -c "$DEB" | grep -q -e 'SysConfig.ini' -e '/Temp/' -e 'ravo_.*tests' && fail "package carries files of the build"
DESKTOP="$ROOT/usr/share/applications/ravo.desktop"
grep -qx 'Exec=/usr/bin/ravo %f' "$DESKTOP" || fail "desktop entry Exec: $(grep Exec "$DESKTOP")"
grep -qx 'MimeType=application/x-ravo-project;' "$DESKTOP" || fail "desktop entry MIME type"
grep -qx 'Icon=ravo' "$DESKTOP" || fail "desktop entry icon"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$DESKTOP" || fail "desktop entry invalid"; fi
grep -q 'glob pattern="\*.ravo"' "$ROOT/usr/share/mime/packages/ravo-project.xml" || fail "MIME glob"
dpkg-deb -I "$DEB" postinst | grep -q update-mime-database || fail "postinst does not register the MIME type"

# The installed command line, for a new user.
snapshot() { (cd "$ROOT" && find . -printf '%p %s %m %T@\n' | sort); }
snapshot >"$T/before"
mkdir "$T/home" && HOME="$T/home" && export HOME
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR RAVO_APP_DIR
CLI="$ROOT/usr/bin/ravo-cli"
run "$CLI" --version
[ "$(cat "$T/out")" = "ravo-cli $VERSION" ] || fail "ravo-cli --version: $(cat "$T/out") (package $VERSION)"
run "$ROOT/usr/bin/ravo" --version
[ "$(cat "$T/out")" = "ravo $VERSION" ] || fail "ravo --version: $(cat "$T/out")"
P="$HOME/南山风电场.ravo"
run "$CLI" new "$P" --sort sole --type wind --name 南山风电场
run "$CLI" calc "$P"
grep -q "项目投资财务内部收益率（所得税后）：[0-9.]*%" "$T/out" || fail "calc shows no indicators"
run "$CLI" report "$P" 6
[ "$(head -1 "$T/out")" = 项目投资现金流量表 ] && grep -q "^1 *现金流入  *[0-9]" "$T/out" || fail "report: $(head -5 "$T/out")"
run "$CLI" export "$P" "$HOME/南山.xlsx"
[ "$(head -c 2 "$HOME/南山.xlsx")" = PK ] || fail "export is no workbook"
cp "$ROOT/usr/share/ravo/Projects/示例光伏项目.ravo" "$HOME/示例.ravo"
run "$CLI" info "$HOME/示例.ravo"
grep -q "需要重新计算：否" "$T/out" || fail "installed sample not calculated"
[ -f "$HOME/.config/Ravo/SysConfig.ini" ] || fail "settings not in the user's config folder"

# The installed desktop program: its main window on a virtual screen.
mkdir -m 700 "$T/run"
cat >"$T/gui.sh" <<GUI
XDG_RUNTIME_DIR="$T/run" "$ROOT/usr/bin/ravo" >"$T/gui.log" 2>&1 &
pid=\$!
i=0
while [ \$i -lt 300 ]; do
  xwininfo -root -tree 2>/dev/null | grep -q "Ravo 发电项目经济评价软件\"" && break
  kill -0 \$pid 2>/dev/null || { echo "ravo stopped"; exit 1; }
  sleep 0.1; i=\$((i + 1))
done
[ \$i -lt 300 ] || { echo "no window"; kill \$pid; exit 1; }
sleep 1
import -window root "$T/shot.png"
kill -0 \$pid 2>/dev/null || { echo "ravo stopped"; exit 1; }
kill \$pid
wait \$pid 2>/dev/null
exit 0
GUI
xvfb-run -a -s "-screen 0 1280x800x24" sh "$T/gui.sh" || { cat "$T/gui.log"; fail "the installed ravo shows no window"; }
cp "$T/shot.png" "$(dirname "$DEB")/installed-ravo.png"
for s in 示例风电项目 示例光伏项目 示例合资风电项目 示例收购风电项目; do
  [ -f "$HOME/Documents/Ravo/$s.ravo" ] || fail "sample $s not copied to the user's projects"
done

snapshot >"$T/after"
cmp -s "$T/before" "$T/after" || { diff "$T/before" "$T/after"; fail "the programs wrote into the installation"; }
echo "package ok: $(basename "$DEB")"
