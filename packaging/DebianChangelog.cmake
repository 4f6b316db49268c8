# Writes the Debian package's changelog.gz from CHANGELOG.md, which the
# project keeps by hand: each "## VERSION - YYYY-MM-DD" heading an entry, each
# "- " item (and its lines indented by two spaces) a "  * " item of it.
#   cmake -DCHANGELOG=CHANGELOG.md -DPACKAGE=name -DMAINTAINER="Name <address>" -DOUTPUT=changelog.gz
#         -P DebianChangelog.cmake

file(STRINGS "${CHANGELOG}" lines ENCODING UTF-8)
set(text "")
set(trailer "")
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([0-9][0-9.]*) - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
    set(version "${CMAKE_MATCH_1}")
    # The entry's date as Debian writes it (RFC 5322), at midnight UTC.
    execute_process(COMMAND date -u -R -d "${CMAKE_MATCH_2}" OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE date_rc)
    if(NOT date_rc EQUAL 0)
      message(FATAL_ERROR "${CHANGELOG}: ${CMAKE_MATCH_2} is not a date")
    endif()
    string(APPEND text "${trailer}${PACKAGE} (${version}) unstable; urgency=medium\n\n")
    set(trailer "\n -- ${MAINTAINER}  ${date}\n\n")
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "${CHANGELOG}: a heading is \"## VERSION - YYYY-MM-DD\", not \"${line}\"")
  elseif(trailer AND line MATCHES "^- (.*)$")
    string(APPEND text "  * ${CMAKE_MATCH_1}\n")
  elseif(trailer AND line MATCHES "^  (.*)$")
    string(APPEND text "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(NOT trailer)
  message(FATAL_ERROR "${CHANGELOG} has no entry")
endif()
string(APPEND text "${trailer}")
string(REGEX REPLACE "\n\n$" "\n" text "${text}")

string(REGEX REPLACE "\\.gz$" "" plain "${OUTPUT}")
file(WRITE "${plain}" "${text}")
# -n: no name or time in the header, so that the same text gives the same file.
execute_process(COMMAND gzip -9n -c "${plain}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE gzip_rc)
if(NOT gzip_rc EQUAL 0)
  message(FATAL_ERROR "gzip failed (${gzip_rc})")
endif()
