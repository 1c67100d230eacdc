# Programs of this build that another program starts (a test's child process, the game run by a
# test script) cannot be started by path in a cross build: the build machine has no kernel-level
# handler for the target's executables, and qemu-user cannot run a child of an emulated program
# on its own. They are started through a launcher script instead.
#
#   gd_program_path(<var> <target>)   sets <var> to a path that can be exec'd with arguments as
#                                     the program itself would be: $<TARGET_FILE:<target>> in a
#                                     native build, else <build>/launchers/<target>, a shell
#                                     script that runs it under CMAKE_CROSSCOMPILING_EMULATOR.
#                                     A generator expression: use it in add_test, file(GENERATE)
#                                     or compile definitions.
#
# The launcher execs the emulator, so the pid its starter sees is the emulated program's, and a
# signal sent to it reaches that program.

function(gd_program_path var target)
  if(NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  set(emulator)
  foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
    string(APPEND emulator "'${word}' ")
  endforeach()
  set(launcher ${CMAKE_BINARY_DIR}/launchers/${target})
  file(GENERATE OUTPUT ${launcher}
       CONTENT "#!/bin/sh\nexec ${emulator}'$<TARGET_FILE:${target}>' \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
  set(${var} ${launcher} PARENT_SCOPE)
endfunction()
