# Layer targets.
#
# Every layer keeps its headers beside its sources (engine/core/SceneObject.h) and is included
# by its path from the repository root ("engine/core/SceneObject.h"). To make "a lower layer
# cannot include a higher one" a property of the build rather than a convention, each layer
# gets an include root of its own under the build tree holding one symbolic link, at the
# layer's path, to its source directory. A target sees only its own root and those of the
# layers it links, so an include of a higher layer fails to compile.

function(gd_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                                           -Wno-unused-parameter)
  if(GD_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# gd_layer(NAME target PATH engine/core SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
function(gd_layer)
  cmake_parse_arguments(L "" "NAME;PATH" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include-roots/${L_NAME})
  get_filename_component(link_parent ${root}/${L_PATH} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  if(NOT EXISTS ${root}/${L_PATH})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${L_PATH} ${root}/${L_PATH} SYMBOLIC)
  endif()
  add_library(${L_NAME} STATIC ${L_SOURCES})
  target_include_directories(${L_NAME} PUBLIC ${root})
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
  gd_warnings(${L_NAME})
endfunction()
