# Writes a program's manual page, gzip-compressed, from its own --help and
# --version by help2man, with the sections of an include file added.
#   cmake -DHELP2MAN=help2man -DPROGRAM=path/to/program -DNAME="what it is" -DINCLUDE=page.h2m
#         -DOUTPUT=program.1.gz -P ManualPage.cmake

get_filename_component(program_name "${PROGRAM}" NAME)
string(REGEX REPLACE "\\.gz$" "" page "${OUTPUT}")

# The programs' help begins "usage:", as their usage messages do; help2man
# takes the synopsis from a line beginning "Usage:", so it reads the help
# through a script that gives it that.
set(wrapper "${page}.help")
file(WRITE "${wrapper}" "#!/bin/sh\n\"${PROGRAM}\" \"$@\" | sed '1s/^usage:/Usage:/'\n")
file(CHMOD "${wrapper}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# No display needed: the programs answer --help and --version before Qt
# starts. The leak checker of a sanitizer build stays quiet.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                        "${HELP2MAN}" --no-info --section=1 "--name=${NAME}" "--include=${INCLUDE}"
                        "--output=${page}" "${wrapper}"
                RESULT_VARIABLE help2man_rc ERROR_VARIABLE help2man_err)
if(NOT help2man_rc EQUAL 0)
  message(FATAL_ERROR "help2man ${program_name} failed (${help2man_rc}): ${help2man_err}")
endif()
# help2man names the page after the script it ran: the program's own name instead.
file(READ "${page}" roff)
string(REPLACE "${program_name}.1.help" "${program_name}" roff "${roff}")
file(WRITE "${page}" "${roff}")
execute_process(COMMAND gzip -9n -c "${page}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE gzip_rc)
if(NOT gzip_rc EQUAL 0)
  message(FATAL_ERROR "gzip failed (${gzip_rc})")
endif()
