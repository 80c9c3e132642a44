# The Debian package, made by CPack (`scripts/package`): the program in
# /usr/bin and the desktop files, with Depends worked out by dpkg-shlibdeps
# from the libraries the program really links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlindy)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Vorlindy developers <developers@vorlindy.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shows a web page and loads it again at a fixed interval")
set(CPACK_PACKAGE_DESCRIPTION
    "Vorlindy shows one web page in a small window and loads it again and again at a
fixed interval, from the moment the window opens. The interval is typed in
milliseconds; Start takes it, Stop halts the reloading. The reloading keeps
going when a page hangs, crashes or uses too much memory.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # vorlindy_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Programs the web engine runs rather than links: the sandbox of the page
# processes and the D-Bus proxy between a page and the session bus.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "bubblewrap, xdg-dbus-proxy")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vorlindy.org")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
include(CPack)
