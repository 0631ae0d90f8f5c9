# What `cmake --install` puts in place, and the .deb that carries it.
# tools/CMakeLists.txt installs the simulator and the icons it draws.
include(GNUInstallDirs)

include(${CMAKE_CURRENT_LIST_DIR}/Gzip.cmake)

install(TARGETS brisolo-hud RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
brisolo_man_page(${CMAKE_SOURCE_DIR}/data/man/brisolo-hud.1.in)
install(FILES ${CMAKE_SOURCE_DIR}/data/invalid.brisolo.hud.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/invalid.brisolo.hud.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The package's own copyright and changelog, where Debian looks for them.
set(_doc ${CMAKE_INSTALL_DATADIR}/doc/brisolo-hud)
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright DESTINATION ${_doc})
configure_file(${CMAKE_SOURCE_DIR}/data/changelog ${CMAKE_BINARY_DIR}/doc/changelog COPYONLY)
brisolo_gzip(doc-changelog ${CMAKE_BINARY_DIR}/doc/changelog)
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${_doc})

# The embedded fonts' licences, each under the folder it came from
# (fonts-inter/copyright, nunito/LICENSE_FONT): their own names say too little.
foreach(licence IN LISTS BRISOLO_FONT_LICENSES)
  get_filename_component(_from ${licence} DIRECTORY)
  get_filename_component(_from ${_from} NAME)
  install(FILES ${licence} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brisolo-hud/fonts/${_from})
endforeach()

set(BRISOLO_PACKAGE_CONTACT "Brisolo HUD maintainers <maintainers@brisolo.invalid>"
    CACHE STRING "Maintainer named in the .deb")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brisolo-hud)
set(CPACK_PACKAGE_VENDOR "Brisolo")
set(CPACK_PACKAGE_CONTACT "${BRISOLO_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Heads-up display for indoor cycling training")
set(CPACK_PACKAGE_DESCRIPTION [=[
While a ride runs, the Brisolo training application streams the ride's
numbers to this program over a local WebSocket; it shows them in a small
translucent card that floats above every window. It lives in the system
tray. Includes brisolo-sim, a ride simulator for trying it out.]=])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries come from dpkg-shlibdeps; what is loaded at run time is named here:
# the emoji font draws the tray icon, the Qt platform plugins draw the window,
# and Qt's Wayland platform holds the tray in a session without an X server.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-color-emoji, qt6-qpa-plugins, qt6-wayland")
# Qt's own texts the program shows (a dialog's buttons) in the rider's
# language; the program's own are built in. A Japanese card's captions need a
# font with the glyphs, which a Japanese desktop has already: suggested only.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-noto-cjk")
include(CPack)

# The package check builds the .deb into a folder of its own and reads it back.
if(BRISOLO_TESTS)
  add_test(NAME package_deb
           COMMAND ${CMAKE_COMMAND} -DCPACK=${CMAKE_CPACK_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/package-check
                   -P ${CMAKE_SOURCE_DIR}/cmake/CheckPackage.cmake)
  set_tests_properties(package_deb PROPERTIES TIMEOUT 300)
endif()
