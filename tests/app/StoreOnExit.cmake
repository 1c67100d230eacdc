# A windowed (offscreen) run leaves its store closed as it exits: saved, checkpointed into the
# store file, with no write-ahead log or shared-memory file left beside it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${GRIDIRON} --screenshot ${WORK}/shot.png --size 90x160 --frames 5 --seed 3 --data-dir ${WORK}/data
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(err MATCHES "running headless instead")
  message(STATUS "SKIP: no offscreen GL context on this machine")
  return()
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gridiron exited with ${status}:\n${err}")
endif()
foreach(left prefs.sqlite3-wal prefs.sqlite3-shm)
  if(EXISTS ${WORK}/data/${left})
    message(FATAL_ERROR "${left} left beside the store: it was not closed on exit")
  endif()
endforeach()
file(STRINGS ${WORK}/data/prefs.sqlite3 saved REGEX "Season")
if(NOT saved)
  message(FATAL_ERROR "the store file holds none of the run's values")
endif()
