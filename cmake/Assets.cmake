# Runtime data in the build tree.
#
# The game reads its data from one asset root: ${GD_ASSET_DIR}, by default <build>/assets. The
# target gd_assets fills it: every file under the repository's assets/ is copied there (again
# whenever it changes; a file added to assets/ is picked up at the next build), and so is the
# bold sans font from Debian's fonts-dejavu-core, which is never committed. Files removed from
# assets/ stay in the build tree until it is cleaned.
#
# Targets that read assets link gd_asset_paths: it brings the compile definition
#   GD_DEFAULT_ASSET_DIR="<absolute asset root>"
# and makes the target build after gd_assets, so the data is in place when it runs.
#
# Generated assets (flags, icons, animation clips, ...) are made by custom commands that write
# below ${GD_ASSET_DIR}. Wrap those commands in a custom target and hand it to
# gd_generated_assets(); gd_assets then depends on it:
#
#   add_custom_command(OUTPUT ${GD_ASSET_DIR}/flags/flags.png
#                      COMMAND flag_maker ${GD_ASSET_DIR}/flags/flags.png DEPENDS flag_maker)
#   add_custom_target(gd_flags DEPENDS ${GD_ASSET_DIR}/flags/flags.png)
#   gd_generated_assets(gd_flags)
#
# A generator must not itself link gd_asset_paths (that would be a dependency cycle).

set(GD_ASSET_DIR ${CMAKE_BINARY_DIR}/assets CACHE PATH "Asset root the game reads at run time")
set(GD_ASSET_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
    CACHE FILEPATH "Bold sans font copied to <asset root>/fonts/DejaVuSans-Bold.ttf")

if(NOT EXISTS ${GD_ASSET_FONT_SOURCE})
  message(FATAL_ERROR "Font ${GD_ASSET_FONT_SOURCE} not found: install fonts-dejavu-core "
                      "(./scripts/deps does) or set GD_ASSET_FONT_SOURCE to another bold TTF.")
endif()

set(_gd_asset_src ${CMAKE_SOURCE_DIR}/assets)
file(GLOB_RECURSE _gd_asset_files CONFIGURE_DEPENDS RELATIVE ${_gd_asset_src} ${_gd_asset_src}/*)

set(_gd_asset_outputs)
foreach(rel IN LISTS _gd_asset_files)
  set(out ${GD_ASSET_DIR}/${rel})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_gd_asset_src}/${rel} ${out}
    DEPENDS ${_gd_asset_src}/${rel}
    COMMENT "Asset ${rel}"
    VERBATIM)
  list(APPEND _gd_asset_outputs ${out})
endforeach()

set(_gd_font_out ${GD_ASSET_DIR}/fonts/DejaVuSans-Bold.ttf)
add_custom_command(
  OUTPUT ${_gd_font_out}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GD_ASSET_FONT_SOURCE} ${_gd_font_out}
  DEPENDS ${GD_ASSET_FONT_SOURCE}
  COMMENT "Asset fonts/DejaVuSans-Bold.ttf (from ${GD_ASSET_FONT_SOURCE})"
  VERBATIM)
list(APPEND _gd_asset_outputs ${_gd_font_out})

add_custom_target(gd_assets ALL DEPENDS ${_gd_asset_outputs})

add_library(gd_asset_paths INTERFACE)
target_compile_definitions(gd_asset_paths INTERFACE GD_DEFAULT_ASSET_DIR="${GD_ASSET_DIR}")
add_dependencies(gd_asset_paths gd_assets)

# gd_generated_assets(<custom target>...): the targets write files below ${GD_ASSET_DIR} and
# must have run before anything that reads the asset root.
function(gd_generated_assets)
  add_dependencies(gd_assets ${ARGN})
endfunction()
