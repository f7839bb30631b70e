# The Debian package, built by CPack: `cmake --build build --target package` writes
# build/tervio_<version>_<arch>.deb. scripts/package.sh builds it with Debian's hardening
# flags and checks it.
set(TERVIO_PACKAGE_MAINTAINER "Tervio developers <tervio@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tervio)
set(CPACK_PACKAGE_VENDOR "Tervio developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TERVIO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop GIS viewer for shape files and map layers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Installed directories are 0755 whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TERVIO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are the libraries the programs link, found by dpkg-shlibdeps in the
# binaries (Debian's libqt6gui6 brings the X11 window system plugin and the JPEG plugin
# with it). Recommended: Qt's Wayland plugin, for Wayland desktops without going through
# X11, a font with the Czech letters, and Qt's own Czech texts for the file and message
# dialogs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-dejavu-core, qt6-translations-l10n")
# The extended description; CPack puts the summary above it and indents it as Debian wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
Tervio shows ESRI shape files with their dBase tables and its own layer files
in one map window. Layers can be styled, labelled, queried and searched, their
attribute tables read and joined, a JPEG picture laid under the map, new
objects digitized and the whole arrangement saved as a project. The user
interface is in English and in Czech.

The package also holds tervio-tool, which inspects and converts layer files,
prints dBase tables and draws maps as PNG, JPEG, SVG, PDF, EMF or WMF without
a display.
]])

include(CPack)
