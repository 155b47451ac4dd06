# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` in the build folder: tivaro_<version>_<arch>.deb with the
# installed tree under /usr. Included from packaging/CMakeLists.txt, after the
# changelog gave TIVARO_MAINTAINER.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tivaro")
set(CPACK_PACKAGE_VENDOR "The Tivaro authors")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop calculator for durations")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_INSTALL_PREFIX "/usr")
# The install step then sees the prefix /usr and a DESTDIR, as a distribution
# build does, so the menu entry and man pages name /usr paths.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TIVARO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries come from dpkg-shlibdeps. Loaded at run time, which no library
# dependency shows: the German Qt texts (standard dialog buttons), and
# Liberation Sans, which has the metrics of Arial that the layout is drawn for
# (a system's default font, DejaVu Sans, is wider and cuts captions).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/cpack_checks.cmake")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation")
# CPack puts the summary above these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tivaro calculates with durations, with a German user interface. A duration
is entered either as a decimal number in one of seven units (seconds,
minutes, hours, days, weeks, months, years) or as years, months, weeks,
days and hh:mm:ss. Tivaro converts between the two forms, steps the
decimal value from unit to unit, adds and subtracts durations entered
in any form and unit, and multiplies and divides a duration by a number.
.
It is worked with the on-screen keypad, the keyboard and four menus. It
undoes and redoes every step, keeps a history of the calculations, copies
and pastes through the clipboard, also reading a duration however it is
written (1:30, 1,5 h, PT1H30M), and comes with a German help file and its
own viewer.")

include(CPack)
