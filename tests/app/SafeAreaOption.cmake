# --safe-area is listed, takes "top,bottom" in pixels and refuses anything else with exit code 2.
execute_process(COMMAND ${GRIDIRON} --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT usage MATCHES "\\[--safe-area TOP,BOTTOM\\]")
  message(FATAL_ERROR "--help does not list --safe-area:\n${usage}")
endif()
execute_process(COMMAND ${GRIDIRON} --headless --frames 3 --safe-area 90,60 --data-dir ${WORK} RESULT_VARIABLE status
                OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "--safe-area 90,60 refused (${status}):\n${err}")
endif()
foreach(value "90" "90x60" "-1,0" "a,b" "90,60,1" "5000,0")
  execute_process(COMMAND ${GRIDIRON} --headless --frames 1 --safe-area ${value} --data-dir ${WORK}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT status EQUAL 2 OR NOT err MATCHES "--safe-area")
    message(FATAL_ERROR "--safe-area ${value} gave ${status}, not a one-line error and 2:\n${err}")
  endif()
endforeach()
