#!/bin/sh
# Makes the Debian package of the build tree, unpacks it into a scratch root (dpkg -x) and runs
# the programs from there: kalligon-cli answers, the editor answers, finds its languages in
# share/kalligon/languages/ and starts.
# Usage: package_test.sh CPACK BUILD_DIR APP_ID FONT
set -eu
cpack=$1
build=$2
id=$3
font=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  fail "cpack"
fi
deb=$(ls "$scratch"/out/kalligon_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6; do
  case "$depends" in *"$library "*) ;; *) fail "Depends lacks $library: $depends" ;; esac
done
# Qt's own translations word its dialogs and buttons in the languages the editor has.
recommends=$(dpkg-deb -f "$deb" Recommends)
case "$recommends" in *qt6-translations-l10n*) ;; *) fail "Recommends lacks qt6-translations-l10n: $recommends" ;; esac

root="$scratch/root"
dpkg -x "$deb" "$root"
for file in bin/kalligon bin/kalligon-cli \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/mime/packages/$id.xml share/icons/hicolor/scalable/apps/$id.svg \
    share/icons/hicolor/48x48/apps/$id.png \
    share/man/man1/kalligon.1.gz share/man/man1/kalligon-cli.1.gz \
    share/kalligon/languages/English.kgl; do
  [ -f "$root/usr/$file" ] || fail "the package lacks /usr/$file"
done
[ ! -e "$root/usr/bin/Languages" ] || fail "languages beside the installed executable"
zcat "$root/usr/share/man/man1/kalligon.1.gz" | grep -q '^\.TH "kalligon" "1"' ||
  fail "kalligon.1 is no man page"

"$root/usr/bin/kalligon-cli" --help | grep -q '^Usage: kalligon-cli' || fail "kalligon-cli --help"
# PNG goes through the picture module, found where the package puts it beside the executable.
"$root/usr/bin/kalligon-cli" extract "$font" --png "$scratch/font.png" ||
  fail "kalligon-cli extract --png (the picture module)"
[ -s "$scratch/font.png" ] || fail "kalligon-cli extract --png wrote nothing"
"$root/usr/bin/kalligon" --version | grep -q '^kalligon [0-9]' || fail "kalligon --version"

"$root/usr/bin/kalligon" --list-languages >"$scratch/languages" || fail "no languages found"
[ "$(head -n 1 "$scratch/languages")" = "$root/usr/share/kalligon/languages/" ] ||
  fail "languages read from $(head -n 1 "$scratch/languages")"
[ "$(tail -n +2 "$scratch/languages" | wc -l)" -eq \
  "$(ls "$root/usr/share/kalligon/languages/"*.kgl | wc -l)" ] || fail "not every language listed"

# The editor with a font: still running after two seconds (timeout's 124), not crashed.
set +e
QT_QPA_PLATFORM=offscreen timeout 2 "$root/usr/bin/kalligon" "$font" >"$scratch/run.log" 2>&1
status=$?
set -e
[ "$status" -eq 124 ] || { cat "$scratch/run.log"; fail "the editor ended with status $status"; }
echo "package $(basename "$deb") installs and runs"
