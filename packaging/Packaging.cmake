# The Debian package: `cmake --build build --target package` makes
# quorvel-editor_<version>_amd64.deb by CPack's DEB generator, holding what
# `cmake --install` installs, under /usr, stripped. The libraries it needs
# come from the programs themselves (dpkg-shlibdeps, in dpkg-dev; CPack also
# needs `file`); the desktop's MIME, application and icon caches are renewed
# by the triggers of the packages that own them.
include(GNUInstallDirs)

set(QUORVEL_PACKAGE_MAINTAINER "Quorvel Editor maintainers <maintainers@quorvel-editor.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

# Debian's place for a package's copyright file.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel-editor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUORVEL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The stand-in fonts of metafile text and Qt's translations of its standard
# dialogs: the programs run without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-dejavu-core, qt6-translations-l10n")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for tracing polygons over pictures")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel Editor loads a bitmap, icon, metafile or JPEG, takes the corners of
polygons clicked on it and keeps them in a tree, saved as a *.plg text file.

quorvel-render draws a picture with its polygons into a PNG file, and
quorvel-convert converts polygon files to and from LabelMe JSON and GeoJSON,
and to COCO JSON and SVG.")
include(CPack)
