# Writes PAGE from every session under SESSIONS with LEDGERLENS. A session whose checks fail still
# plays and is recorded (the session tests report it), so only a missing page is an error here.
file(GLOB sessions ${SESSIONS}/*.session)
list(SORT sessions)
file(REMOVE ${PAGE})
execute_process(COMMAND ${LEDGERLENS} --quiet --view ${PAGE} run ${sessions} RESULT_VARIABLE status
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT EXISTS ${PAGE})
  message(FATAL_ERROR "no page was written (status ${status}):\n${output}")
endif()
