# What `cmake --install` lays out, each in its Filesystem Hierarchy Standard place:
#
#   bin/keyloom                                 the program
#   <libdir>/keyloom/libtessera.so              its UI framework, private to it (run path)
#   share/keyloom/config.ini, images/, udev/    what the program reads (platform/resource_folder.h)
#   share/applications/<id>.desktop             the menu entry
#   share/metainfo/<id>.metainfo.xml            the software centre's description
#   share/icons/hicolor/<n>x<n>/apps/<id>.png   the icon, from the skin's program icon
#   lib/udev/rules.d/70-keyloom.rules           the seat user's access to the keyboard
#
# The udev folder is relative to the prefix: with /usr (the package) udev reads it; with
# another prefix install-udev-rule.sh from share/keyloom/udev/ puts the rule in place.

include(GNUInstallDirs)

set(KEYLOOM_APP_ID org.keyloom.Keyloom)
set(KEYLOOM_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/keyloom)
set(KEYLOOM_DATADIR ${CMAKE_INSTALL_DATADIR}/keyloom)

set_target_properties(keyloom PROPERTIES INSTALL_RPATH "$ORIGIN/../${KEYLOOM_PRIVATE_LIBDIR}")
install(TARGETS keyloom RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tessera LIBRARY DESTINATION ${KEYLOOM_PRIVATE_LIBDIR})

install(FILES ${PROJECT_SOURCE_DIR}/res/config.ini DESTINATION ${KEYLOOM_DATADIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/images/ DESTINATION ${KEYLOOM_DATADIR}/images)
install(FILES ${PROJECT_SOURCE_DIR}/res/linux/70-keyloom.rules
        DESTINATION ${KEYLOOM_DATADIR}/udev)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/res/linux/install-udev-rule.sh
        DESTINATION ${KEYLOOM_DATADIR}/udev)
install(FILES ${PROJECT_SOURCE_DIR}/res/linux/70-keyloom.rules DESTINATION lib/udev/rules.d)

install(FILES ${PROJECT_SOURCE_DIR}/res/linux/${KEYLOOM_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/res/linux/${KEYLOOM_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/share/metainfo/${KEYLOOM_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/share/metainfo/${KEYLOOM_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon theme images: every size of the skin's Keyloom.ico as a PNG.
pkg_check_modules(KEYLOOM_ICON_CAIRO REQUIRED IMPORTED_TARGET cairo)
add_executable(icon_export ${PROJECT_SOURCE_DIR}/tools/skin/icon_export.cpp)
target_link_libraries(icon_export PRIVATE keyloom_options PkgConfig::KEYLOOM_ICON_CAIRO)
set(_keyloom_icons ${CMAKE_BINARY_DIR}/share/icons)
set(_keyloom_icon_stamp ${CMAKE_BINARY_DIR}/share/icons.stamp)
add_custom_command(
  OUTPUT ${_keyloom_icon_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_keyloom_icons}/hicolor
  COMMAND icon_export ${CMAKE_BINARY_DIR}/bin/images/Keyloom.ico ${_keyloom_icons} ${KEYLOOM_APP_ID}
  COMMAND ${CMAKE_COMMAND} -E touch ${_keyloom_icon_stamp}
  DEPENDS icon_export skin_images ${CMAKE_BINARY_DIR}/bin/images/Keyloom.ico
  COMMENT "Writing the desktop icons into ${_keyloom_icons}"
  VERBATIM)
add_custom_target(desktop_icons ALL DEPENDS ${_keyloom_icon_stamp})
install(DIRECTORY ${_keyloom_icons}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
