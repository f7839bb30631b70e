#!/usr/bin/env bash
# Builds the Debian package of Tervio and checks it. The programs are built in
# build-package/ with Debian's own compiler and linker flags (hardening included), then
# CPack writes build-package/tervio_<version>_<arch>.deb. The checks: the package holds the
# programs, the desktop entry, the icons and the file types; its dependencies were found in
# the binaries; the desktop entry is valid; lintian finds no error.
# Prints the package's path last. Install it with: apt-get install ./build-package/tervio_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
JOBS=${JOBS:-$(nproc)}
build=build-package

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CXXFLAGS=$(dpkg-buildflags --get CXXFLAGS)
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
# Build type "None": the optimisation comes from Debian's flags alone, as in Debian's own
# packages.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DTERVIO_TESTS=OFF -DTERVIO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build "$build" -j "$JOBS"
rm -f "$build"/tervio_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/tervio_*.deb)
deb=${debs[0]}

fail=0
check() {  # check NAME COMMAND...
  local name=$1
  shift
  if ! "$@"; then echo "package: FAIL $name" >&2; fail=1; fi
}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for f in usr/bin/tervio usr/bin/tervio-tool usr/share/applications/tervio.desktop \
  usr/share/icons/hicolor/scalable/apps/tervio.svg usr/share/icons/hicolor/48x48/apps/tervio.png \
  usr/share/mime/packages/tervio.xml usr/share/man/man1/tervio.1.gz \
  usr/share/doc/tervio/copyright usr/libexec/tervio/tervio-tool-qt.so; do
  check "$f in the package" test -s "$root/$f"
done
check "desktop entry valid" desktop-file-validate "$root/usr/share/applications/tervio.desktop"
depends=$(dpkg-deb -f "$deb" Depends)
check "dependencies found in the binaries ($depends)" grep -q 'libqt6widgets6' <<<"$depends"
# The other vector formats are read through GDAL, which the programs link.
check "GDAL among the dependencies ($depends)" grep -q 'libgdal' <<<"$depends"
check "lintian finds no error" lintian --fail-on error --info "$deb"
[[ $fail == 0 ]] || exit 1
echo "$deb"
