# The Debian package: `cmake --build build --target package` makes
# quorvel-editor_<version>_amd64.deb by CPack's DEB generator, holding what
# `cmake --install` installs, under /usr, stripped: with the programs, their
# manual pages (help2man), the changelog made from CHANGELOG.md, the
# copyright file and the AppStream metadata. The libraries it needs
# come from the programs themselves (dpkg-shlibdeps, in dpkg-dev; CPack also
# needs `file`); the desktop's MIME, application and icon caches are renewed
# by the triggers of the packages that own them.
include(GNUInstallDirs)

# Build settings a release sets; their defaults say that they are to be set.
set(QUORVEL_PACKAGE_MAINTAINER "Quorvel Editor <maintainer-to-be-set@quorvel-editor.invalid>"
    CACHE STRING "The Maintainer field of the Debian package, also the changelog's signer")
set(QUORVEL_HOMEPAGE "https://quorvel-editor.invalid/home-page-to-be-set"
    CACHE STRING "The project's home page, in the AppStream metadata")
set(QUORVEL_FILES_URL "https://quorvel-editor.invalid/repository-files-to-be-set"
    CACHE STRING "Where the repository's files are served one by one (the screenshot is docs/screenshot.png under it)")

# The AppStream id, reverse-DNS as AppStream asks; the desktop entry keeps its own name.
set(QUORVEL_APPSTREAM_ID org.quorvel.editor)
set(QUORVEL_PACKAGING_OUTPUT ${PROJECT_BINARY_DIR}/packaging)
set(QUORVEL_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUORVEL_CHANGELOG}
                                                               ${PROJECT_SOURCE_DIR}/app/quorvel-editor.desktop)

# CHANGELOG.md's releases, newest first; the newest must be this version, so
# that a release cannot go out without its entry.
file(STRINGS ${QUORVEL_CHANGELOG} QUORVEL_RELEASE_HEADINGS REGEX "^## ")
set(QUORVEL_APPSTREAM_RELEASES "")
foreach(heading IN LISTS QUORVEL_RELEASE_HEADINGS)
  if(NOT heading MATCHES "^## ([0-9][0-9.]*) - ([0-9-]+)$")
    message(FATAL_ERROR "CHANGELOG.md: a heading is \"## VERSION - YYYY-MM-DD\", not \"${heading}\"")
  endif()
  if(NOT QUORVEL_APPSTREAM_RELEASES AND NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md's newest entry is ${CMAKE_MATCH_1}, the project's version ${PROJECT_VERSION}")
  endif()
  string(APPEND QUORVEL_APPSTREAM_RELEASES "    <release version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_2}\"/>\n")
endforeach()

# The MIME types the editor opens, as its desktop entry lists them.
file(STRINGS ${PROJECT_SOURCE_DIR}/app/quorvel-editor.desktop QUORVEL_DESKTOP_MIME REGEX "^MimeType=")
string(REGEX REPLACE "^MimeType=|;$" "" QUORVEL_DESKTOP_MIME "${QUORVEL_DESKTOP_MIME}")
set(QUORVEL_APPSTREAM_MEDIATYPES "")
foreach(type IN LISTS QUORVEL_DESKTOP_MIME)
  string(APPEND QUORVEL_APPSTREAM_MEDIATYPES "    <mediatype>${type}</mediatype>\n")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/metainfo.xml.in
               ${QUORVEL_PACKAGING_OUTPUT}/${QUORVEL_APPSTREAM_ID}.metainfo.xml @ONLY)

# The package's changelog.gz, from CHANGELOG.md.
add_custom_command(
  OUTPUT ${QUORVEL_PACKAGING_OUTPUT}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${QUORVEL_CHANGELOG} -DPACKAGE=quorvel-editor
          "-DMAINTAINER=${QUORVEL_PACKAGE_MAINTAINER}" -DOUTPUT=${QUORVEL_PACKAGING_OUTPUT}/changelog.gz
          -P ${CMAKE_CURRENT_LIST_DIR}/DebianChangelog.cmake
  DEPENDS ${QUORVEL_CHANGELOG} ${CMAKE_CURRENT_LIST_DIR}/DebianChangelog.cmake
  COMMENT "Writing the package's changelog"
  VERBATIM)
set(QUORVEL_PACKAGING_FILES ${QUORVEL_PACKAGING_OUTPUT}/changelog.gz)

# The manual pages, from each program's --help and --version.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(QUORVEL_MAN_PAGES "")
  foreach(entry "QuorvelEditor|trace polygons over a picture and keep them in polygon files"
                "quorvel-render|draw a picture and its polygons into a PNG file"
                "quorvel-convert|convert polygon files to and from other tools' formats")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 what)
    set(page ${QUORVEL_PACKAGING_OUTPUT}/man/${program}.1.gz)
    add_custom_command(
      OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN} -DPROGRAM=$<TARGET_FILE:${program}> "-DNAME=${what}"
              -DINCLUDE=${CMAKE_CURRENT_LIST_DIR}/man/${program}.h2m -DOUTPUT=${page}
              -P ${CMAKE_CURRENT_LIST_DIR}/ManualPage.cmake
      DEPENDS ${program} ${CMAKE_CURRENT_LIST_DIR}/man/${program}.h2m ${CMAKE_CURRENT_LIST_DIR}/ManualPage.cmake
      COMMENT "Writing the manual page of ${program}"
      VERBATIM)
    list(APPEND QUORVEL_MAN_PAGES ${page})
  endforeach()
  list(APPEND QUORVEL_PACKAGING_FILES ${QUORVEL_MAN_PAGES})
  install(FILES ${QUORVEL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "help2man not found: the manual pages are not made (scripts/dev.sh installs it)")
endif()
add_custom_target(quorvel-packaging-files ALL DEPENDS ${QUORVEL_PACKAGING_FILES})

# Debian's places for a package's copyright file and changelog, and
# AppStream's for its metadata.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${QUORVEL_PACKAGING_OUTPUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel-editor)
install(FILES ${QUORVEL_PACKAGING_OUTPUT}/${QUORVEL_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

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
