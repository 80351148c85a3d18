# Runs a session that must be refused: exit status 2, and the output names the file, the line and
# the reason given on the session's first line as `# refused: LINE: REASON`.
file(STRINGS ${SESSION} first_line LIMIT_COUNT 1)
string(REGEX REPLACE "^# refused: " "" expected "${first_line}")
execute_process(COMMAND ${LEDGERLENS} run --quiet ${SESSION}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "expected exit status 2, got ${status}:\n${output}")
endif()
string(FIND "${output}" "${SESSION}:${expected}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "expected '${SESSION}:${expected}' in the output, got:\n${output}")
endif()
