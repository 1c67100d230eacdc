# Compiles `#include "HEADER"` with the include directories listed in INCLUDES (one a line; those
# of the compiler itself, listed in IMPLICIT, are left out) and checks the outcome against
# EXPECTED: `visible` must compile, `hidden` must fail because the header is not found (any other
# failure is a failure of this check).
#
#   cmake -DCXX=... -DINCLUDES=... -DIMPLICIT=... -DHEADER=engine/physics/PhysicsInternal.h
#         -DEXPECTED=hidden -DWORK=<scratch dir> -P LayerRootsProbe.cmake

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${INCLUDES} dirs)
file(STRINGS ${IMPLICIT} implicitDirs)
set(flags "")
foreach(dir IN LISTS dirs)
  if(dir AND NOT dir IN_LIST implicitDirs)
    list(APPEND flags -I${dir})
  endif()
endforeach()

string(MAKE_C_IDENTIFIER ${HEADER} probeName)
set(probe ${WORK}/${probeName}.cpp)
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${probe} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} ${probe}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)

string(REPLACE "." "\\." headerPattern ${HEADER})
if(EXPECTED STREQUAL "visible")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} should compile here, but:\n${out}")
  endif()
elseif(EXPECTED STREQUAL "hidden")
  if(rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} compiled here; it must be private to its layer")
  elseif(NOT out MATCHES "${headerPattern}'?:? *(file not found|No such file)")
    message(FATAL_ERROR "${HEADER} failed to compile for another reason than not being found:\n${out}")
  endif()
else()
  message(FATAL_ERROR "EXPECTED is `visible` or `hidden`, not `${EXPECTED}`")
endif()
message(STATUS "${HEADER}: ${EXPECTED}, as expected")
