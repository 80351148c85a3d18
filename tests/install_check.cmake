# Installs the build into a scratch prefix and runs the installed programs from elsewhere: the demo
# on the installed content, and a camera command, which `ledgerlens` hands to the installed
# `ledgerlens-camera` beside it.
set(prefix ${SCRATCH}/prefix)
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed: ${output}")
endif()
execute_process(COMMAND ${prefix}/bin/ledgerlens --quiet WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output MATCHES "share/ledgerlens/content/demo.session: [0-9]+ passed, 0 failed")
  message(FATAL_ERROR "the installed demo did not pass (status ${status}):\n${output}")
endif()
execute_process(COMMAND ${prefix}/bin/ledgerlens camera --video ${SCRATCH}/none.avi --no-window
                WORKING_DIRECTORY ${SCRATCH} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 2 OR NOT output MATCHES "none.avi: no such video file")
  message(FATAL_ERROR "the installed camera command did not answer (status ${status}):\n${output}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
