# Tervio as an installed desktop program: the version both commands report, the install
# rules (`cmake --install`) and the checks of the installed program.
#
# Installed under PREFIX (/usr for the Debian package):
#   bin/tervio, bin/tervio-tool
#   share/applications/tervio.desktop          the menu entry (English and Czech)
#   share/icons/hicolor/scalable/apps/tervio.svg and <N>x<N>/apps/tervio.png
#   share/mime/packages/tervio.xml             .tvo layers, .hgf/.hge projects, .shp files
#   share/man/man1/tervio.1.gz, tervio-tool.1.gz
#   share/doc/tervio/                          copyright, changelog
include(GNUInstallDirs)

set(TERVIO_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

foreach(program tervio tervio-tool)
  if(TARGET ${program})
    target_compile_definitions(${program} PRIVATE TERVIO_VERSION="${PROJECT_VERSION}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The picture module of tervio-tool, where the tool looks for it (relative to bin/).
if(TARGET tervio-tool-qt)
  install(TARGETS tervio-tool-qt LIBRARY DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tervio)
endif()

# The desktop integration comes with the viewer (not with a build of the core alone).
if(TARGET tervio)
  install(FILES ${TERVIO_PACKAGING_DIR}/tervio.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${TERVIO_PACKAGING_DIR}/tervio-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tervio.xml)

  # The icon: the SVG as drawn, and PNG sizes drawn from it at build time.
  set(TERVIO_ICON_SIZES 16 24 32 48 64 128 256)
  set(TERVIO_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
  add_executable(tervio_icon_png ${TERVIO_PACKAGING_DIR}/icon_png.cpp)
  target_link_libraries(tervio_icon_png PRIVATE Qt6::Gui Qt6::Svg)
  set(TERVIO_ICON_PNGS "")
  foreach(size ${TERVIO_ICON_SIZES})
    list(APPEND TERVIO_ICON_PNGS ${TERVIO_ICON_DIR}/${size}x${size}/apps/tervio.png)
  endforeach()
  add_custom_command(
    OUTPUT ${TERVIO_ICON_PNGS}
    COMMAND tervio_icon_png ${TERVIO_PACKAGING_DIR}/tervio.svg ${TERVIO_ICON_DIR}
            ${TERVIO_ICON_SIZES}
    DEPENDS tervio_icon_png ${TERVIO_PACKAGING_DIR}/tervio.svg
    COMMENT "Drawing the application icon as PNG")
  install(FILES ${TERVIO_PACKAGING_DIR}/tervio.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size ${TERVIO_ICON_SIZES})
    install(FILES ${TERVIO_ICON_DIR}/${size}x${size}/apps/tervio.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()

  # Manual pages and the package documentation, compressed as Debian wants them
  # (gzip -n: no time stamp, so the same sources give the same bytes).
  set(TERVIO_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
  set(TERVIO_MAN_PAGES "")
  foreach(page tervio.1 tervio-tool.1)
    add_custom_command(
      OUTPUT ${TERVIO_DOC_DIR}/${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TERVIO_DOC_DIR}
      COMMAND gzip -9n -c ${TERVIO_PACKAGING_DIR}/${page} > ${TERVIO_DOC_DIR}/${page}.gz
      DEPENDS ${TERVIO_PACKAGING_DIR}/${page})
    list(APPEND TERVIO_MAN_PAGES ${TERVIO_DOC_DIR}/${page}.gz)
  endforeach()
  add_custom_command(
    OUTPUT ${TERVIO_DOC_DIR}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TERVIO_DOC_DIR}
    COMMAND gzip -9n -c ${TERVIO_PACKAGING_DIR}/changelog > ${TERVIO_DOC_DIR}/changelog.gz
    DEPENDS ${TERVIO_PACKAGING_DIR}/changelog)
  add_custom_target(tervio_desktop_files ALL
    DEPENDS ${TERVIO_ICON_PNGS} ${TERVIO_MAN_PAGES} ${TERVIO_DOC_DIR}/changelog.gz)
  install(FILES ${TERVIO_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${TERVIO_PACKAGING_DIR}/copyright ${TERVIO_DOC_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tervio)

  # The changelog's newest entry names the version being built.
  file(STRINGS ${TERVIO_PACKAGING_DIR}/changelog TERVIO_CHANGELOG_TOP LIMIT_COUNT 1)
  if(NOT TERVIO_CHANGELOG_TOP MATCHES "^tervio \\(${PROJECT_VERSION}\\) ")
    message(WARNING "packaging/changelog does not start with version ${PROJECT_VERSION}")
  endif()

  if(TERVIO_TESTS AND NOT TERVIO_FUZZ)
    # The viewer's own command line, its first start and its end by a signal.
    add_test(NAME viewer_cli
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/viewer_cli.sh $<TARGET_FILE:tervio>
              ${CMAKE_SOURCE_DIR}/tests/data/nc.shp)
    set_tests_properties(viewer_cli PROPERTIES LABELS tool)
    # `cmake --install` into a temporary prefix: every file in its place, the desktop
    # entry and the file types valid, the installed commands working.
    add_test(NAME install_layout
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_layout.sh ${CMAKE_COMMAND}
              ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/tests/data/nc.shp)
    set_tests_properties(install_layout PROPERTIES LABELS tool)
  endif()
endif()
