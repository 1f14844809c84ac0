#!/bin/sh
# The desktop files as they will be installed (SHARE is the build tree's share/ folder): the
# validators of desktop-file-utils and AppStream pass, the file type package compiles, and the
# files name each other: menu entry, icon, file type, AppStream id.
# Usage: metadata_test.sh SHARE APP_ID
set -eu
share=$1
id=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
desktop="$share/applications/$id.desktop"

desktop-file-validate "$desktop"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"

mkdir -p "$scratch/mime/packages"
cp "$share/mime/packages/$id.xml" "$scratch/mime/packages/"
XDG_DATA_DIRS="$scratch" update-mime-database "$scratch/mime" 2>"$scratch/mime.err"
if [ -s "$scratch/mime.err" ]; then
  cat "$scratch/mime.err"
  exit 1
fi
grep -qx 'application/x-mugen-font' "$scratch/mime/types"

value() { sed -n "s/^$1=//p" "$desktop"; }
fail() { echo "FAILED: $*"; exit 1; }
[ "$(value MimeType)" = "application/x-mugen-font;" ] || fail "MimeType= is $(value MimeType)"
[ "$(value Icon)" = "$id" ] || fail "Icon= is $(value Icon)"
case "$(value Exec)" in kalligon\ %[fF]) ;; *) fail "Exec= is $(value Exec)" ;; esac
for size in 16x16 32x32 48x48 64x64 128x128 256x256; do
  png="$share/icons/hicolor/$size/apps/$id.png"
  file "$png" | grep -q "PNG image data, ${size%%x*} x ${size%%x*}, 8-bit/color RGBA" ||
    fail "$png: $(file -b "$png")"
done
[ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream file does not launch $id.desktop"
echo "desktop files valid"
