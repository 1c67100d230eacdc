# Installs the build into an empty prefix and runs the installed game from / : it must find the
# installed asset tree (not the build's), and the desktop entry and its icon must be in place.
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}")
endif()

foreach(file bin/gridiron share/gridiron-dash/assets/fonts/DejaVuSans-Bold.ttf
             share/gridiron-dash/assets/Flags/32/Germany.png share/applications/gridiron-dash.desktop
             share/icons/hicolor/256x256/apps/gridiron-dash.png)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# Every file of the source's asset tree is installed.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_ASSETS} ${SOURCE_ASSETS}/*)
foreach(rel IN LISTS sources)
  if(NOT EXISTS ${prefix}/share/gridiron-dash/assets/${rel})
    message(FATAL_ERROR "asset not installed: ${rel}")
  endif()
endforeach()

file(READ ${prefix}/share/applications/gridiron-dash.desktop entry)
foreach(line "Exec=gridiron" "Icon=gridiron-dash" "Type=Application")
  if(NOT entry MATCHES "\n${line}\n")
    message(FATAL_ERROR "the desktop entry lacks '${line}':\n${entry}")
  endif()
endforeach()
# A PNG of 256 x 256 pixels: the signature, then the IHDR's width and height.
file(READ ${prefix}/share/icons/hicolor/256x256/apps/gridiron-dash.png head LIMIT 24 HEX)
if(NOT head MATCHES "^89504e470d0a1a0a.*0000010000000100$")
  message(FATAL_ERROR "the icon is no 256x256 PNG: ${head}")
endif()

# In a cross build the installed executable runs under the build's emulator (EMULATOR is then a
# list: the emulator and its arguments); natively it is empty.
execute_process(
  COMMAND ${EMULATOR} ${prefix}/bin/gridiron --headless --frames 60 --data-dir ${WORK}/data --log ${WORK}/game.log
          --report ${WORK}/report.json
  WORKING_DIRECTORY / RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET TIMEOUT 300)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed gridiron exited with ${status}")
endif()
file(READ ${WORK}/game.log log)
string(FIND "${log}" "Assets: ${prefix}/share/gridiron-dash/assets" at)
if(at LESS 0)
  message(FATAL_ERROR "the installed game did not read the installed assets:\n${log}")
endif()
file(READ ${WORK}/report.json report)
string(JSON frames GET "${report}" frames)
if(NOT frames EQUAL 60)
  message(FATAL_ERROR "${frames} frames instead of 60")
endif()
message(STATUS "installed into ${prefix}; 60 frames from / on the installed assets")
