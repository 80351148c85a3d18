# Runs `ledgerlens camera ARGS` where it must be refused: exit status 2, and EXPECTED in the output.
execute_process(COMMAND ${LEDGERLENS} camera ${ARGS} --quiet --no-window
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "expected exit status 2, got ${status}:\n${output}")
endif()
string(FIND "${output}" "${EXPECTED}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "expected '${EXPECTED}' in the output, got:\n${output}")
endif()
