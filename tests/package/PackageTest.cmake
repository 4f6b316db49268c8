# Makes the Debian package as `cmake --build build --target package` does, into
# a scratch folder, and checks the files it holds, its control fields, its
# changelog, manual pages, copyright file and AppStream metadata, and that
# lintian (where installed) finds no error and no warning in it.
#   cmake -DCPACK=path/to/cpack -DBUILD=build -DWORK=scratch -DVERSION=0.9 -P PackageTest.cmake
# Without dpkg-dev or file (scripts/dev.sh installs both) it says so and is
# skipped.

find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(FILE_PROGRAM file)
if(NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS OR NOT FILE_PROGRAM)
  message("SKIPPED: making the package needs dpkg-deb and dpkg-shlibdeps (dpkg-dev) and file; scripts/dev.sh installs them")
  return()
endif()

macro(check text)
  if(NOT (${ARGN}))
    message(SEND_ERROR "${text}")
  endif()
endmacro()

file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${CPACK}" -G DEB --config "${BUILD}/CPackConfig.cmake" -B "${WORK}"
                RESULT_VARIABLE cpack_rc OUTPUT_VARIABLE cpack_out ERROR_VARIABLE cpack_err)
if(NOT cpack_rc EQUAL 0)
  message(FATAL_ERROR "cpack failed (${cpack_rc}): ${cpack_out}${cpack_err}")
endif()

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb "${WORK}/quorvel-editor_${VERSION}_${arch}.deb")
if(NOT EXISTS "${deb}")
  file(GLOB made "${WORK}/*.deb")
  message(FATAL_ERROR "no ${deb}; made: ${made}")
endif()

# Its files, every one: the three programs and their manual pages, the desktop
# entry, the MIME type, the icons, the copyright file and changelog, the
# AppStream metadata; nothing the install made on the way (such as
# the MIME cache, which the desktop's own packages renew by trigger).
execute_process(COMMAND "${DPKG_DEB}" -c "${deb}" OUTPUT_VARIABLE listing)
string(REPLACE "\n" ";" lines "${listing}")
set(files "")
foreach(line ${lines})
  if(line MATCHES "^-[^ ]* +[^ ]+ +[0-9]+ +[^ ]+ +[^ ]+ +\\./(.*)$")
    list(APPEND files "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT files)
set(expected
    usr/bin/QuorvelEditor
    usr/bin/quorvel-convert
    usr/bin/quorvel-render
    usr/share/applications/quorvel-editor.desktop
    usr/share/doc/quorvel-editor/changelog.gz
    usr/share/doc/quorvel-editor/copyright
    usr/share/man/man1/QuorvelEditor.1.gz
    usr/share/man/man1/quorvel-convert.1.gz
    usr/share/man/man1/quorvel-render.1.gz
    usr/share/metainfo/org.quorvel.editor.metainfo.xml)
foreach(size 128 16 22 24 256 32 48 64)
  list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/quorvel-editor.png)
endforeach()
list(APPEND expected usr/share/icons/hicolor/scalable/apps/quorvel-editor.svg usr/share/mime/packages/quorvel-editor.xml)
list(SORT expected)
string(REPLACE ";" "\n  " files_text "${files}")
check("the package holds:\n  ${files_text}" files STREQUAL expected)

# Its control fields: the libraries the programs link, found by shlibdeps.
execute_process(COMMAND "${DPKG_DEB}" -f "${deb}" Package Version Architecture Depends OUTPUT_VARIABLE fields)
check("control fields:\n${fields}" fields MATCHES "Package: quorvel-editor\nVersion: ${VERSION}\nArchitecture: ${arch}\n")
foreach(library libc6 libstdc[+][+]6 libqt6widgets6 libqt6svg6 libjpeg62-turbo libpng16-16)
  check("Depends lacks ${library}:\n${fields}" fields MATCHES "Depends: [^\n]*${library} [(]>= ")
endforeach()

set(root "${WORK}/root")
execute_process(COMMAND "${DPKG_DEB}" -x "${deb}" "${root}")
set(doc "${root}/usr/share/doc/quorvel-editor")

# gunzip(NAME FILE): FILE's text, as the package holds it compressed, in NAME.
macro(gunzip name file)
  execute_process(COMMAND gzip -dc "${file}" OUTPUT_VARIABLE ${name} RESULT_VARIABLE gunzip_rc)
  check("${file} is not gzip: ${gunzip_rc}" gunzip_rc EQUAL 0)
endmacro()

# The changelog: a Debian changelog whose newest entry is this version,
# signed by the package's maintainer.
execute_process(COMMAND "${DPKG_DEB}" -f "${deb}" Maintainer OUTPUT_VARIABLE maintainer
                OUTPUT_STRIP_TRAILING_WHITESPACE)
gunzip(changelog "${doc}/changelog.gz")
file(WRITE "${WORK}/changelog" "${changelog}")
execute_process(COMMAND dpkg-parsechangelog -l "${WORK}/changelog" -S Version OUTPUT_VARIABLE newest
                ERROR_VARIABLE parse_err OUTPUT_STRIP_TRAILING_WHITESPACE)
check("changelog's newest entry: '${newest}' ${parse_err}" newest STREQUAL VERSION)
string(FIND "${changelog}" "\n -- ${maintainer}  " signed)
check("changelog not signed by '${maintainer}':\n${changelog}" signed GREATER 0)

# The manual pages: each the page of its program at this version.
foreach(program QuorvelEditor quorvel-convert quorvel-render)
  gunzip(page "${root}/usr/share/man/man1/${program}.1.gz")
  string(TOUPPER "${program}" title)
  string(REPLACE "." "[.]" version_pattern "${VERSION}")
  check("${program}'s page begins:\n${page}" page MATCHES "\n[.]TH ${title} \"1\" \"[^\"]+\" \"${program} ${version_pattern}\"")
  check("${program}'s page lacks its options:\n${page}" page MATCHES "\n[.]SH OPTIONS\n.*[\\]-[\\]-version")
endforeach()

# The copyright file: machine-readable, the programs under the MIT licence.
file(READ "${doc}/copyright" copyright)
check("copyright file:\n${copyright}"
      copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
      AND copyright MATCHES "\n\nFiles: [*]\nCopyright: [^\n]+\nLicense: Expat\n")

# The AppStream metadata: valid, under the MIT licence, at this version, with
# every MIME type the desktop entry opens.
set(metainfo "${root}/usr/share/metainfo/org.quorvel.editor.metainfo.xml")
file(READ "${metainfo}" metadata)
check("metainfo:\n${metadata}" metadata MATCHES "<project_license>MIT</project_license>"
      AND metadata MATCHES "<releases>\n *<release version=\"${version_pattern}\"")
file(STRINGS "${root}/usr/share/applications/quorvel-editor.desktop" mime_line REGEX "^MimeType=")
string(REGEX REPLACE "^MimeType=|;$" "" mime_types "${mime_line}")
foreach(type ${mime_types})
  string(FIND "${metadata}" "<mediatype>${type}</mediatype>" found)
  check("metainfo lacks ${type}" found GREATER 0)
endforeach()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${metainfo}" RESULT_VARIABLE valid_rc
                  OUTPUT_VARIABLE valid_out ERROR_VARIABLE valid_err)
  check("appstreamcli validate: ${valid_rc}\n${valid_out}${valid_err}" valid_rc EQUAL 0)
else()
  message("appstreamcli (appstream) not installed: the metadata not validated")
endif()

# Debian's own checker: no error, no warning.
find_program(LINTIAN lintian)
if(LINTIAN)
  execute_process(COMMAND "${LINTIAN}" --fail-on error,warning "${deb}" RESULT_VARIABLE lintian_rc
                  OUTPUT_VARIABLE lintian_out ERROR_VARIABLE lintian_err)
  check("lintian: ${lintian_rc}\n${lintian_out}${lintian_err}" lintian_rc EQUAL 0)
else()
  message("lintian not installed: the package not checked by it")
endif()
