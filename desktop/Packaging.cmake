# The Debian package: `cpack -G DEB` in the build folder writes kalligon_<version>_<arch>.deb with
# everything `cmake --install` puts in place, under /usr. dpkg-shlibdeps (dpkg-dev) computes the
# library dependencies. The file triggers of shared-mime-info, desktop-file-utils and the icon
# cache pick up the file type, the menu entry and the icon on installation.
set(KALLIGON_PACKAGE_MAINTAINER "Kalligon developers <kalligon@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kalligon")
set(CPACK_PACKAGE_VENDOR "Kalligon")
set(CPACK_PACKAGE_CONTACT "${KALLIGON_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor of MUGEN bitmap fonts")
set(CPACK_PACKAGE_DESCRIPTION
    "Kalligon edits the bitmap fonts (.fnt) of the MUGEN fighting-game engine: it shows the \
font's picture enlarged, places each character with a marker or typed numbers, edits the \
parameters and the definition text, and imports and exports the picture. kalligon-cli does \
the same work from scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "shared-mime-info, desktop-file-utils, hicolor-icon-theme, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
