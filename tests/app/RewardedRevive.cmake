# The rewarded revive on both paths: one headless match in which the bot takes every rewarded
# advert it is offered, once as the machine's network allows and once with --offline. Online, the
# advert is shown and rewarded and the report lists the revives; offline, none is shown.
set(MATCHES 1)
foreach(run online offline)
  set(dir ${WORK}/${run})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  set(extra)
  if(run STREQUAL "offline")
    set(extra --offline)
  endif()
  execute_process(
    COMMAND ${GRIDIRON} --headless --autoplay --take-ball ${extra} --matches ${MATCHES} --seed 2
            --data-dir ${dir}/data --report ${dir}/report.json --log ${dir}/game.log
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET TIMEOUT 600)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${run}: gridiron exited with ${status}")
  endif()
  file(READ ${dir}/report.json report)
  string(JSON revives_${run} ERROR_VARIABLE missing LENGTH "${report}" revives)
  if(missing)
    set(revives_${run} 0)
  endif()
  file(STRINGS ${dir}/data/ads/ads.jsonl shown_${run} REGEX "\"name\":\"OnRewardedAdDisplayedEvent\"")
  file(STRINGS ${dir}/data/ads/ads.jsonl rewarded_${run} REGEX "\"name\":\"OnRewardedAdReceivedRewardEvent\"")
  list(LENGTH shown_${run} shown_${run})
  list(LENGTH rewarded_${run} rewarded_${run})
  file(READ ${dir}/game.log log_${run})
  # The bot pressed "TAKE THE BALL": the game tried to show the advert.
  string(REGEX MATCHALL "placement:Take the ball" asked_${run} "${log_${run}}")
  list(LENGTH asked_${run} asked_${run})
endforeach()

if(asked_offline EQUAL 0)
  message(FATAL_ERROR "offline: the game never asked for a rewarded advert; the run proves nothing")
endif()
if(NOT shown_offline EQUAL 0 OR NOT rewarded_offline EQUAL 0 OR NOT revives_offline EQUAL 0)
  message(FATAL_ERROR "offline: ${shown_offline} rewarded adverts shown, ${rewarded_offline} rewarded, "
                      "${revives_offline} revives; expected none")
endif()
if(NOT log_offline MATCHES "Network: --offline")
  message(FATAL_ERROR "offline: the log does not say the run is offline on purpose")
endif()

if(log_online MATCHES "the game plays offline")
  message(STATUS "SKIPPED: this process may open no ICMP socket (see ${WORK}/online/game.log), "
                 "so the online run is offline too; offline run checked")
  return()
endif()
if(shown_online LESS 1 OR NOT rewarded_online EQUAL shown_online OR NOT revives_online EQUAL rewarded_online)
  message(FATAL_ERROR "online: ${shown_online} rewarded adverts shown, ${rewarded_online} rewarded, "
                      "${revives_online} revives in the report; expected at least one of each, all equal")
endif()
message(STATUS "online: ${shown_online} rewarded adverts shown and rewarded, ${revives_online} revives; "
               "offline: ${asked_offline} presses of TAKE THE BALL, no advert shown")
