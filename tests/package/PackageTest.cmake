# Makes the Debian package as `cmake --build build --target package` does, into
# a scratch folder, and checks the files it holds and its control fields.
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

# Its files, every one: the three programs, the desktop entry, the MIME type,
# the icons, the copyright file; nothing the install made on the way (such as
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
    usr/share/doc/quorvel-editor/copyright)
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
