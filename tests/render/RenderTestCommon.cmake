# What the command-line tools' test scripts share: a scratch folder and two
# macros.

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# check(MESSAGE CONDITION...): reports MESSAGE unless CONDITION holds.
macro(check text)
  if(NOT (${ARGN}))
    message(SEND_ERROR "${text}")
  endif()
endmacro()

# run(NAME args...): runs the tool, leaving NAME_rc, NAME_out and NAME_err.
macro(run name)
  execute_process(COMMAND "${TOOL}" ${ARGN} RESULT_VARIABLE ${name}_rc OUTPUT_VARIABLE ${name}_out
                  ERROR_VARIABLE ${name}_err)
endmacro()
