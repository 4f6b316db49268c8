# The three programs write into a pipe whose reader has gone as into any file
# that fails: the write fails with "Broken pipe" and the program goes on to its
# message and exit status, rather than being ended by SIGPIPE (exit 141).
#   cmake -DEDITOR=path/to/QuorvelEditor -DRENDER=path/to/quorvel-render -DCONVERT=path/to/quorvel-convert
#         -DDATA=tests/data -DWORK=scratch/folder -P BrokenPipeTest.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../render/RenderTestCommon.cmake)

find_program(BASH bash REQUIRED)

# closed_pipe(NAME COMMAND...): runs COMMAND with fd 3 the writing end of a pipe
# whose reader has already ended, leaving NAME_rc and NAME_err.
macro(closed_pipe name)
  execute_process(COMMAND "${BASH}" -c "exec 3> >(:); wait $!; \"$@\"" closed_pipe ${ARGN}
                  RESULT_VARIABLE ${name}_rc ERROR_VARIABLE ${name}_err)
endmacro()

# The editor answers --help on standard output: into a closed pipe it still
# ends as usual.
closed_pipe(editor sh -c "exec \"$0\" --help >&3" "${EDITOR}")
check("editor --help into a closed pipe: exit ${editor_rc}, ${editor_err}" editor_rc EQUAL 0)

# The render tool refuses its output being a pipe, so the pipe it can meet is
# its standard error: its failure message into a closed one still exits 1.
closed_pipe(render sh -c "exec \"$0\" \"$1\" \"$2\" 2>&3" "${RENDER}" "${WORK}/missing.bmp" "${WORK}/out.png")
check("render failure into a closed pipe: exit ${render_rc}, ${render_err}" render_rc EQUAL 1)

# The converter writes into a pipe where it is. A reader that takes one byte
# and leaves, with more than a pipe holds (64 KiB) still to come, ends the
# write with the failure message.
file(WRITE "${WORK}/large.json" "{\"shapes\": [")
foreach(i RANGE 3000)
  file(APPEND "${WORK}/large.json" "{\"label\": \"shape ${i}\", \"points\": [[1, 2], [3, 4], [5, 6]]}, ")
endforeach()
file(APPEND "${WORK}/large.json" "{\"label\": \"last\", \"points\": [[1, 2], [3, 4], [5, 6]]}]}")
execute_process(COMMAND "${BASH}" -c "\"$0\" --to geojson \"$1\" /dev/stdout | head -c 1 >/dev/null; exit \${PIPESTATUS[0]}"
                        "${CONVERT}" "${WORK}/large.json"
                RESULT_VARIABLE convert_rc ERROR_VARIABLE convert_err)
check("convert into a pipe its reader left: exit ${convert_rc}" convert_rc EQUAL 1)
check("convert into a pipe its reader left: said ${convert_err}" convert_err STREQUAL
      "Cannot write file /dev/stdout: Broken pipe.\n")
