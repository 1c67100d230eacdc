# --press-back-at presses Back as a frame begins: on the main menu that asks whether to quit, and
# the run goes on; a frame that is no frame number is refused.
execute_process(COMMAND ${GRIDIRON} --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT usage MATCHES "\\[--press-back-at FRAME\\]")
  message(FATAL_ERROR "--help does not list --press-back-at:\n${usage}")
endif()
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${GRIDIRON} --headless --seed 3 --frames 120 --press-back-at 60 --data-dir ${WORK}/data
                        --log ${WORK}/run.log
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the run with --press-back-at failed (${status})")
endif()
file(READ ${WORK}/run.log log)
if(NOT log MATCHES "Asking whether to quit")
  message(FATAL_ERROR "Back on the main menu did not ask whether to quit:\n${log}")
endif()
execute_process(COMMAND ${GRIDIRON} --headless --frames 3 --press-back-at 0 --data-dir ${WORK}/data
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 2 OR NOT err MATCHES "--press-back-at wants a frame number")
  message(FATAL_ERROR "--press-back-at 0 was not refused (${status}):\n${err}")
endif()
