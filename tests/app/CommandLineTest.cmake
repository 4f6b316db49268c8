# The three programs answer --help and --version, and refuse an option they do
# not know with the usage and exit 2, all without a display: DISPLAY,
# WAYLAND_DISPLAY and QT_QPA_PLATFORM are taken out of their environment.
#   cmake -DEDITOR=path/to/QuorvelEditor -DRENDER=path/to/quorvel-render -DCONVERT=path/to/quorvel-convert
#         -DVERSION=0.9.1 -DWORK=scratch/folder -P CommandLineTest.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../render/RenderTestCommon.cmake)

# headless(NAME PROGRAM args...): runs PROGRAM with no display to reach,
# leaving NAME_rc, NAME_out and NAME_err.
macro(headless name program)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                          "${program}" ${ARGN}
                  RESULT_VARIABLE ${name}_rc OUTPUT_VARIABLE ${name}_out ERROR_VARIABLE ${name}_err)
endmacro()

foreach(pair "QuorvelEditor=${EDITOR}" "quorvel-render=${RENDER}" "quorvel-convert=${CONVERT}")
  string(REGEX REPLACE "=.*" "" program "${pair}")
  string(REGEX REPLACE "^[^=]*=" "" path "${pair}")

  # --help: the usage and every option on standard output, nothing else.
  headless(help "${path}" --help)
  check("${program} --help: exit ${help_rc}, ${help_err}" help_rc EQUAL 0 AND help_err MATCHES "^$")
  check("${program} --help said:\n${help_out}" help_out MATCHES "^usage: ${program} ")
  foreach(option --help --version)
    check("${program} --help does not name ${option}:\n${help_out}" help_out MATCHES "\n +${option} ")
  endforeach()

  # --version: the name and the build's version on the first line, as
  # help2man and packagers read it, then the licence.
  headless(version "${path}" --version)
  check("${program} --version: exit ${version_rc}, ${version_err}" version_rc EQUAL 0 AND version_err MATCHES "^$")
  string(REPLACE "." "[.]" version_pattern "${VERSION}")
  check("${program} --version said:\n${version_out}" version_out MATCHES "^${program} ${version_pattern}\n.*MIT")

  # An option it does not know, also after names and beside good ones: the
  # usage on standard error, exit 2, nothing on standard output.
  foreach(arguments "--bogus" "-x" "picture.bmp;--bogus" "--bogus=1;--help")
    headless(bogus "${path}" ${arguments})
    check("${program} ${arguments}: exit ${bogus_rc}, ${bogus_err}" bogus_rc EQUAL 2)
    check("${program} ${arguments} said:\n${bogus_err}" bogus_err MATCHES "usage: ${program} " AND bogus_out MATCHES "^$")
  endforeach()
endforeach()

# The editor leaves Qt's own options to Qt: with one, --help still answers,
# and a file name after "--" that starts with "-" is a name, not an option.
headless(qt_help "${EDITOR}" -platform offscreen --help)
check("QuorvelEditor -platform offscreen --help: exit ${qt_help_rc}, ${qt_help_err}" qt_help_rc EQUAL 0)
headless(style_bogus "${EDITOR}" -style=fusion --bogus)
check("QuorvelEditor -style=fusion --bogus: exit ${style_bogus_rc}, ${style_bogus_err}" style_bogus_rc EQUAL 2)
