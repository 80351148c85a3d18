# Runs the command where it must be refused: exit status 2, and the output must carry the expected
# text. For a session (SESSION): `ledgerlens run --quiet SESSION`, expecting the file, the line and
# the reason given on the session's first line as `# refused: LINE: REASON`. Otherwise ARGS are
# the command's arguments and EXPECTED the text.
if(DEFINED SESSION)
  file(STRINGS ${SESSION} first_line LIMIT_COUNT 1)
  string(REGEX REPLACE "^# refused: " "" reason "${first_line}")
  set(ARGS run --quiet ${SESSION})
  set(EXPECTED "${SESSION}:${reason}")
endif()
execute_process(COMMAND ${LEDGERLENS} ${ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "expected exit status 2, got ${status}:\n${output}")
endif()
string(FIND "${output}" "${EXPECTED}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "expected '${EXPECTED}' in the output, got:\n${output}")
endif()
