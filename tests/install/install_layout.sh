#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: the programs, the desktop entry, the icons, the
# file types, the manual pages and the package documentation in their places; the desktop
# entry and the file types valid; the installed commands working.
#   install_layout.sh CMAKE BUILD_DIR LAYER
set -uo pipefail
CMAKE=$1
BUILD=$2
LAYER=$3
source "$(dirname "$0")/expect.sh"
prefix="$WORK/usr"
"$CMAKE" --install "$BUILD" --prefix "$prefix" >"$WORK/install.log" 2>&1
expect "cmake --install" test $? = 0

share="$prefix/share"
sizes=(16 24 32 48 64 128 256)
files=(bin/tervio bin/tervio-tool share/applications/tervio.desktop
  share/mime/packages/tervio.xml share/icons/hicolor/scalable/apps/tervio.svg
  share/man/man1/tervio.1.gz share/man/man1/tervio-tool.1.gz
  share/doc/tervio/copyright share/doc/tervio/changelog.gz)
for s in "${sizes[@]}"; do files+=("share/icons/hicolor/${s}x$s/apps/tervio.png"); done
for f in "${files[@]}"; do expect "installed $f" test -s "$prefix/$f"; done
for f in bin/tervio bin/tervio-tool; do expect "$f executable" test -x "$prefix/$f"; done

# Each PNG has the size its folder names.
png_size() {
  echo "$((16#$(od -An -tx1 -j16 -N4 "$1" | tr -d ' \n')))x$((16#$(od -An -tx1 -j20 -N4 "$1" | tr -d ' \n')))"
}
for s in "${sizes[@]}"; do
  png="$share/icons/hicolor/${s}x$s/apps/tervio.png"
  expect "icon ${s}x$s size" test "$(png_size "$png" 2>/dev/null)" = "${s}x$s"
done

entry="$share/applications/tervio.desktop"
expect "desktop entry valid" desktop-file-validate "$entry"
expect "desktop entry in Czech" grep -q '^Comment\[cs\]=' "$entry"
expect "desktop entry starts the installed viewer" grep -q '^Exec=tervio %f$' "$entry"

# The file types build into a MIME database; the entry opens each of them.
expect "MIME database" update-mime-database "$share/mime" >/dev/null 2>&1
for ext in tvo hgf hge shp; do
  type=$(awk -F: -v g="*.$ext" '$3 == g {print $2; exit}' "$share/mime/globs2" 2>/dev/null)
  expect "*.$ext has a type" test -n "$type"
  expect "*.$ext opens in the viewer" grep -q "^MimeType=.*$type;" "$entry"
done

# The installed commands run from their new place.
expect "installed tervio --version" "$prefix/bin/tervio" --version >/dev/null
expect "installed tervio-tool --version" "$prefix/bin/tervio-tool" --version >/dev/null
expect "installed make-demo" "$prefix/bin/tervio-tool" make-demo "$WORK/demo" >/dev/null
expect "installed render .jpg" "$prefix/bin/tervio-tool" render --size 64x48 \
  -o "$WORK/demo.jpg" "$WORK/demo/Data/Vector/parcely.shp" "$LAYER" >/dev/null

summary
