# Generators that run during the build (tools/) must run on the build machine, which in a cross
# build is not the machine the game is built for.
#
#   gd_host_tool(<name>)   in tools/<dir>/CMakeLists.txt, in place of add_executable(<name> ...)
#                          when CMAKE_CROSSCOMPILING: <name> becomes an imported executable of
#                          the host's build, usable in add_custom_command(COMMAND <name>) as
#                          the native target is.
#
# Where the host's programs come from:
#   GD_HOST_TOOLS_DIR=<dir>  an existing native build's bin/ (build/bin of the release preset,
#                            for instance): its programs are used as they are, and rebuilding
#                            them is that tree's business.
#   otherwise                this tree makes a native build of the repository in
#                            <build>/host-tools (clang, no tests or benchmarks) and builds only
#                            the generators there; it is brought up to date at every build, so
#                            an edit of a generator reaches the cross build's assets.

set(GD_HOST_TOOLS "artgen;flaggen;fontgen;icongen;soundgen")

if(CMAKE_CROSSCOMPILING)
  set(GD_HOST_TOOLS_DIR "" CACHE PATH
      "bin/ of a native build whose generators a cross build runs (empty: build them here)")
  if(GD_HOST_TOOLS_DIR)
    set(_gd_host_bin ${GD_HOST_TOOLS_DIR})
  else()
    include(ExternalProject)
    set(_gd_host_tree ${CMAKE_BINARY_DIR}/host-tools)
    set(_gd_host_bin ${_gd_host_tree}/bin)
    set(_gd_host_byproducts)
    set(_gd_host_targets)
    foreach(tool IN LISTS GD_HOST_TOOLS)
      list(APPEND _gd_host_byproducts ${_gd_host_bin}/${tool})
      list(APPEND _gd_host_targets --target ${tool})
    endforeach()
    # The sub-build is configured from a clean environment: the cross toolchain points
    # pkg-config at the target's libraries, and that must not leak into the host's build.
    ExternalProject_Add(
      gd_host_tools
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${_gd_host_tree}
      CMAKE_COMMAND ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG_LIBDIR --unset=PKG_CONFIG_PATH
                    ${CMAKE_COMMAND}
      CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                 -DGD_BUILD_TESTS=OFF -DGD_BUILD_BENCH=OFF -DGD_WERROR=${GD_WERROR}
      BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> ${_gd_host_targets}
      BUILD_ALWAYS ON
      BUILD_BYPRODUCTS ${_gd_host_byproducts}
      INSTALL_COMMAND "")
  endif()
endif()

function(gd_host_tool name)
  if(NOT name IN_LIST GD_HOST_TOOLS)
    message(FATAL_ERROR "gd_host_tool(${name}): add ${name} to GD_HOST_TOOLS in ${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
  endif()
  add_executable(${name} IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${_gd_host_bin}/${name})
  if(TARGET gd_host_tools)
    add_dependencies(${name} gd_host_tools)
  endif()
endfunction()
