# Runs the command where it must be refused: exit status 2, and the output must carry the expected
# text. For a session (SESSION without ARGS): `ledgerlens run --quiet SESSION`, expecting the file,
# the line and the reason given on the session's first line as `# refused: LINE: REASON`.
# Otherwise ARGS are the command's arguments and EXPECTED the text. With WORK the command runs in
# that folder; with ONE_LINE all it prints (standard output and standard error together) must be
# that one line, so that no library's own message reaches the terminal beside it. Scripts that
# check more include this one and find the output in `output`.
if(DEFINED SESSION AND NOT DEFINED ARGS)
  file(STRINGS ${SESSION} first_line LIMIT_COUNT 1)
  string(REGEX REPLACE "^# refused: " "" reason "${first_line}")
  set(ARGS run --quiet ${SESSION})
  set(EXPECTED "${SESSION}:${reason}")
endif()
if(NOT DEFINED WORK)
  set(WORK ${CMAKE_CURRENT_BINARY_DIR})
endif()
execute_process(COMMAND ${LEDGERLENS} ${ARGS} WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "expected exit status 2, got ${status}:\n${output}")
endif()
string(FIND "${output}" "${EXPECTED}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "expected '${EXPECTED}' in the output, got:\n${output}")
endif()
if(ONE_LINE)
  string(REGEX MATCHALL "\n" line_ends "${output}")
  list(LENGTH line_ends lines)
  if(NOT lines EQUAL 1)
    message(FATAL_ERROR "expected one line with '${EXPECTED}', got:\n${output}")
  endif()
endif()
