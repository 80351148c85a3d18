# Runs the command where it must be refused with one message and nothing else: exit status 2, and
# all it prints (standard output and standard error together) one line carrying EXPECTED, so that
# no library's own message reaches the terminal beside it.
execute_process(COMMAND ${LEDGERLENS} ${ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "expected exit status 2, got ${status}:\n${output}")
endif()
string(FIND "${output}" "${EXPECTED}" found)
string(REGEX MATCHALL "\n" line_ends "${output}")
list(LENGTH line_ends lines)
if(found EQUAL -1 OR NOT lines EQUAL 1)
  message(FATAL_ERROR "expected one line with '${EXPECTED}', got:\n${output}")
endif()
