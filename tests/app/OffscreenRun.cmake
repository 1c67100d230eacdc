# Runs the game with the given arguments, for a test of an offscreen run: ends the calling
# script with a skip where this machine has no offscreen GL context, and fails it on any other
# error. The run's standard output is left in ${out}.
macro(gd_run_offscreen timeout)
  execute_process(
    COMMAND ${GRIDIRON} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${timeout})
  if(err MATCHES "running headless instead")
    message(STATUS "SKIP: no offscreen GL context on this machine")
    return()
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gridiron exited with ${status}:\n${err}")
  endif()
endmacro()
