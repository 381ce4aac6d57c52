# The desktop game as a player installs it: `cmake --install` puts the binary in bin/, the data
# files and fonts in share/kickbout/ (the game looks there from its own folder), a desktop entry
# and icons in the desktop's places; `cpack` makes a .deb of it.
include(GNUInstallDirs)
install(TARGETS kickbout RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kickbout/assets)
install(FILES /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  DESTINATION ${CMAKE_INSTALL_DATADIR}/kickbout/fonts)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kickbout.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(kb_icon_sizes 48 64 128 256 512)
set(kb_icons "")
foreach(size ${kb_icon_sizes})
  list(APPEND kb_icons ${CMAKE_BINARY_DIR}/icons/kickbout-${size}.png)
endforeach()
add_custom_command(OUTPUT ${kb_icons}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND python3 ${CMAKE_SOURCE_DIR}/packaging/make_icons.py ${CMAKE_BINARY_DIR}/icons ${kb_icon_sizes}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/make_icons.py
  COMMENT "Drawing the game's icons")
add_custom_target(kb_icons ALL DEPENDS ${kb_icons})
foreach(size ${kb_icon_sizes})
  install(FILES ${CMAKE_BINARY_DIR}/icons/kickbout-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kickbout.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kickbout)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "kickbout")
set(CPACK_PACKAGE_CONTACT "kickbout maintainers <kickbout@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D kickboxing game against a computer opponent")
set(CPACK_PACKAGE_DESCRIPTION "A single-player 3D kickboxing game: fight a computer opponent in the ring with\non-screen controls, keyboard or gamepad, through a career of sixteen bouts and a\ntimed training mode. Progress is kept in a crash-safe store.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the binary links, as Debian names them, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
