# Sound really comes out: a one-match bot run with the rewarded revive, recorded through SDL's
# disk driver, is louder after each touchdown than before it and silent while each advert is up
# (scripts/audio-rms --check); --mute opens no device at all.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=${WORK}/run.raw
          ${GRIDIRON} --headless --autoplay --matches 1 --seed 1 --take-ball --data-dir ${WORK}/data
          --report ${WORK}/run.json --log ${WORK}/run.log
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the recorded run failed (${status}):\n${err}")
endif()
execute_process(COMMAND python3 ${AUDIO_RMS} ${WORK}/run.raw ${WORK}/run.json ${WORK}/run.log --check
                RESULT_VARIABLE status OUTPUT_VARIABLE table)
message("${table}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the recording does not sound as it should")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=${WORK}/muted.raw
          ${GRIDIRON} --headless --frames 30 --mute --data-dir ${WORK}/muted --log ${WORK}/muted.log
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
file(READ ${WORK}/muted.log log)
if(NOT status EQUAL 0 OR EXISTS ${WORK}/muted.raw OR log MATCHES "Audio:")
  message(FATAL_ERROR "--mute still opened a sound device (${status}):\n${log}")
endif()
