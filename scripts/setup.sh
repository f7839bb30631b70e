#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking Tervio needs.
# Idempotent: when everything is present it prints nothing and exits at once.
set -euo pipefail

# Packages are installed without their recommendations, so every recommended package a
# test really needs is named here too (see the notes at the end of each line).
PACKAGES=(
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  # Qt's own Czech texts (file and message dialogs) while the viewer speaks Czech.
  qt6-translations-l10n
  libjpeg62-turbo-dev libzip-dev
  # Coordinate systems (PROJ, in the crs room) and the other vector formats (GDAL, in the
  # formats/ogr room).
  libproj-dev libgdal-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # The viewer under a virtual display (Xvfb; xauth for xvfb-run, which xvfb only
  # recommends), its text (DejaVu), pictures of it (imagemagick's import), and the README's
  # screenshots (scripts/screenshots.sh drives a window manager with xdotool).
  fonts-dejavu-core xvfb xauth x11-apps imagemagick xdotool openbox
  # Independent readers the tests compare with: shpdump (shapelib) and ogr2ogr (gdal-bin,
  # which brings gdal-data and proj-data) read every real shape file and what we write back;
  # emf2svg-conv, wmf2svg and wmf2gd open our metafiles. pyshp made the Z and M fixtures
  # (tests/fixtures/make_zm_files.py).
  # dbfdump and ogrinfo gave the expected values written into the reader tests.
  # libwmf stops without the fonts it only recommends.
  shapelib gdal-bin python3 python3-pyshp emf2svg libwmf-bin fonts-urw-base35
  # The Debian package: dpkg-shlibdeps computes its dependencies (it needs `file` to find
  # the binaries); lintian, desktop-file-validate and update-mime-database check it.
  dpkg-dev file lintian desktop-file-utils shared-mime-info
  # pdftotext reads the table printouts back in the tool tests.
  poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
