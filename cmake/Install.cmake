# Installation and the Debian package.
#
#   cmake --install build --prefix /usr/local     the game into a prefix (GNUInstallDirs layout)
#   cd build && cpack -G DEB                       gridiron-dash_<version>_<arch>.deb
#
# Installed layout, relative to the prefix:
#   bin/gridiron                                   the executable
#   share/gridiron-dash/assets/                    the build's asset tree: data, generated flags, font
#   share/applications/gridiron-dash.desktop       the desktop entry
#   share/icons/hicolor/256x256/apps/gridiron-dash.png   its icon, drawn by tools/icongen
#
# The executable finds its assets relative to itself: <exe dir>/../assets in a build tree, else
# <exe dir>/../${GD_INSTALL_ASSET_DIR}, so an installed tree works from any working directory and
# wherever the prefix is. Include after the targets exist.

include(GNUInstallDirs)

set(GD_INSTALL_ASSET_DIR ${CMAKE_INSTALL_DATADIR}/gridiron-dash/assets)
if(IS_ABSOLUTE ${GD_INSTALL_ASSET_DIR})
  message(FATAL_ERROR "CMAKE_INSTALL_DATADIR must be relative to the prefix, not ${CMAKE_INSTALL_DATADIR}")
endif()
target_compile_definitions(gridiron PRIVATE GD_INSTALL_ASSET_DIR="${GD_INSTALL_ASSET_DIR}")

install(TARGETS gridiron RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The trailing slash installs the tree's contents, not a directory named after the build's.
install(DIRECTORY ${GD_ASSET_DIR}/ DESTINATION ${GD_INSTALL_ASSET_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/install/gridiron-dash.desktop.in
               ${CMAKE_BINARY_DIR}/install/gridiron-dash.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install/gridiron-dash.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GD_ICON_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${GD_ICON_SIZE}x${GD_ICON_SIZE}/apps)

set(CPACK_PACKAGE_NAME gridiron-dash)
set(CPACK_PACKAGE_VENDOR "Gridiron Dash developers")
set(CPACK_PACKAGE_CONTACT "Gridiron Dash developers <gridiron-dash@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D arcade American-football game")
set(CPACK_PACKAGE_DESCRIPTION "Run the offense: tap teammates to pass the ball up the field past \
defenders who leap at it, score touchdowns and slow-motion field goals, and climb a season of cups.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The dependencies come from the shared libraries the executable links (dpkg-shlibdeps, from
# dpkg-dev), not from a list kept by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
