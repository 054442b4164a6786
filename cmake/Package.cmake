# The Debian package (`cpack -G DEB` in a build configured with CMAKE_INSTALL_PREFIX=/usr and
# CMAKE_BUILD_TYPE=Release; scripts/package-test.sh builds, installs and starts it). It holds
# what Install.cmake lays out; its post-install step makes udev read the new rule, so a keyboard
# plugged in afterwards is the seat user's without a reboot.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keyloom)
set(CPACK_PACKAGE_VENDOR "Keyloom developers")
set(CPACK_PACKAGE_CONTACT "Keyloom developers <keyloom@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration program of a USB RGB gaming keyboard")
set(CPACK_PACKAGE_DESCRIPTION
    "Keyloom sets the lighting effects and per-key colours of a USB RGB gaming keyboard, "
    "remaps its keys per profile and layer, records and downloads macros, lets the lights "
    "follow the music and switches its game mode. Without a keyboard a virtual one stands in.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from dpkg-shlibdeps; the fonts are read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-open-sans, fonts-wqy-microhei, fonts-tlwg-loma-otf")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-user-dirs, xdg-utils, pulseaudio | pipewire-pulse")

# Maintainer scripts: udev reads the rule now (and forgets it on removal). Inside a container
# without udev there is nothing to tell.
set(_keyloom_udev_reload [=[
if command -v udevadm >/dev/null 2>&1; then
    udevadm control --reload-rules >/dev/null 2>&1 || true
    udevadm trigger --subsystem-match=hidraw --action=change >/dev/null 2>&1 || true
fi
]=])
set(_keyloom_postinst "#!/bin/sh\nset -e\nif [ \"$1\" = configure ]; then\n${_keyloom_udev_reload}fi\nexit 0\n")
set(_keyloom_postrm
    "#!/bin/sh\nset -e\nif [ \"$1\" = remove ] || [ \"$1\" = purge ]; then\n${_keyloom_udev_reload}fi\nexit 0\n")
set(_keyloom_scripts ${CMAKE_BINARY_DIR}/package-scripts)
file(WRITE ${_keyloom_scripts}/postinst "${_keyloom_postinst}")
file(WRITE ${_keyloom_scripts}/postrm "${_keyloom_postrm}")
file(CHMOD ${_keyloom_scripts}/postinst ${_keyloom_scripts}/postrm
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                 WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${_keyloom_scripts}/postinst ${_keyloom_scripts}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
