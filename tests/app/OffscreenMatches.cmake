# An offscreen run with --matches ends when the match is over, and its picture is that frame.
# A whole drawn match takes about a minute natively; under an emulator it is ten times that and
# more, past any sensible bound.
if(EMULATOR)
  message(STATUS "SKIP: a drawn match under ${EMULATOR} takes well over the test's 10 minutes")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${GRIDIRON} --screenshot ${WORK}/shot.png --size 90x160 --autoplay --matches 1 --seed 4
          --data-dir ${WORK}/data --report ${WORK}/report.json
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
if(err MATCHES "running headless instead")
  message(STATUS "SKIP: no offscreen GL context on this machine")
  return()
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gridiron exited with ${status}:\n${err}")
endif()
if(NOT EXISTS ${WORK}/shot.png)
  message(FATAL_ERROR "no screenshot written:\n${out}")
endif()
file(READ ${WORK}/report.json report)
string(JSON count LENGTH "${report}" matches)
string(JSON frames GET "${report}" frames)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${count} matches in the report, expected the run to stop after 1")
endif()
if(NOT out MATCHES "after ${frames} frames")
  message(FATAL_ERROR "the picture is not of the last of the ${frames} frames:\n${out}")
endif()
message(STATUS "1 match in ${frames} frames, then the run ended")
