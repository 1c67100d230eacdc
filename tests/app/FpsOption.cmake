# --fps is listed and taken.
execute_process(COMMAND ${GRIDIRON} --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT usage MATCHES "\\[--fps\\]")
  message(FATAL_ERROR "--help does not list --fps:\n${usage}")
endif()
execute_process(COMMAND ${GRIDIRON} --headless --frames 3 --fps --data-dir ${WORK} RESULT_VARIABLE status
                OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "--fps refused (${status}):\n${err}")
endif()
