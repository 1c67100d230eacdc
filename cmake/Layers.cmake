# Layer targets.
#
# Every layer keeps its headers beside its sources (engine/core/SceneObject.h) and is included
# by its path from the repository root ("engine/core/SceneObject.h"). To make "a lower layer
# cannot include a higher one" a property of the build rather than a convention, each layer
# gets an include root of its own under the build tree holding one symbolic link, at the
# layer's path, to its source directory. A target sees only its own root and those of the
# layers it links, so an include of a higher layer fails to compile.
#
# Headers that only the layer's own sources may include (the private state behind its wrapping of
# Bullet, GL and the like) are named in PRIVATE_HEADERS. The layer's root then holds a real
# directory at the layer's path with one link per entry of the source directory, the private
# headers left out; the layer's own sources see a second root, ahead of the first, that links the
# whole directory. A private header thus stays out of reach of every other layer, of the tests
# and of the benchmarks (tests/cmake checks it).

function(gd_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                                           -Wno-unused-parameter)
  if(GD_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Makes `dst` a symbolic link to the directory `src`, replacing a mirror of an earlier configure.
function(gd_link_dir src dst)
  if(IS_DIRECTORY ${dst} AND NOT IS_SYMLINK ${dst})
    file(REMOVE_RECURSE ${dst})  # removes links, never what they point to
  endif()
  if(NOT IS_SYMLINK ${dst})
    get_filename_component(parent ${dst} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${src} ${dst} SYMBOLIC)
  endif()
endfunction()

# Makes `dst` a real directory holding one symbolic link per entry of the directory `src`,
# except the entries in `hidden` (paths relative to `src`); a subdirectory that holds a hidden
# entry is mirrored the same way instead of linked. Entries left from an earlier configure that
# are no longer wanted are removed.
function(gd_mirror_dir src dst hidden)
  if(IS_SYMLINK ${dst})
    file(REMOVE ${dst})
  endif()
  file(MAKE_DIRECTORY ${dst})
  # CONFIGURE_DEPENDS: a file added to the layer later re-runs the configure, which links it.
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${src} ${src}/*)
  foreach(entry IN LISTS entries)
    set(skip FALSE)
    set(inner "")
    string(LENGTH "${entry}/" prefixLength)
    foreach(h IN LISTS hidden)
      string(SUBSTRING "${h}" 0 ${prefixLength} prefix)
      if(h STREQUAL entry)
        set(skip TRUE)
      elseif(prefix STREQUAL "${entry}/")
        string(SUBSTRING "${h}" ${prefixLength} -1 rest)
        list(APPEND inner ${rest})
      endif()
    endforeach()
    if(skip)
      file(REMOVE_RECURSE ${dst}/${entry})
    elseif(inner)
      gd_mirror_dir(${src}/${entry} ${dst}/${entry} "${inner}")
    else()
      gd_link_dir_or_file(${src}/${entry} ${dst}/${entry})
    endif()
  endforeach()
  file(GLOB present LIST_DIRECTORIES true RELATIVE ${dst} ${dst}/*)
  foreach(entry IN LISTS present)
    if(NOT entry IN_LIST entries)
      file(REMOVE_RECURSE ${dst}/${entry})
    endif()
  endforeach()
endfunction()

function(gd_link_dir_or_file src dst)
  if(IS_DIRECTORY ${src})
    gd_link_dir(${src} ${dst})
  elseif(NOT IS_SYMLINK ${dst})
    file(CREATE_LINK ${src} ${dst} SYMBOLIC)
  endif()
endfunction()

# gd_layer(NAME target PATH engine/core SOURCES ... [PRIVATE_HEADERS ...] [DEPS ...]
#          [PRIVATE_DEPS ...])
# PRIVATE_HEADERS are relative to PATH. DEPS are the layers and libraries that the layer's
# visible headers include, so its users need them too; what only its sources use is in
# PRIVATE_DEPS, and a user that includes one of those headers itself links it itself.
function(gd_layer)
  cmake_parse_arguments(L "" "NAME;PATH" "SOURCES;PRIVATE_HEADERS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(src ${CMAKE_SOURCE_DIR}/${L_PATH})
  set(root ${CMAKE_BINARY_DIR}/include-roots/${L_NAME})
  add_library(${L_NAME} STATIC ${L_SOURCES})
  target_include_directories(${L_NAME} PUBLIC ${root})
  if(L_PRIVATE_HEADERS)
    foreach(h IN LISTS L_PRIVATE_HEADERS)
      if(NOT EXISTS ${src}/${h})
        message(FATAL_ERROR "gd_layer(${L_NAME}): private header ${L_PATH}/${h} does not exist")
      endif()
    endforeach()
    gd_mirror_dir(${src} ${root}/${L_PATH} "${L_PRIVATE_HEADERS}")
    set(ownRoot ${CMAKE_BINARY_DIR}/include-roots/${L_NAME}-private)
    gd_link_dir(${src} ${ownRoot}/${L_PATH})
    # BEFORE: the layer's sources reach each of its headers by one path only.
    target_include_directories(${L_NAME} BEFORE PRIVATE ${ownRoot})
  else()
    gd_link_dir(${src} ${root}/${L_PATH})
  endif()
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
  gd_warnings(${L_NAME})
endfunction()
