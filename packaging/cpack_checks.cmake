# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack before it makes a package. Without dpkg-shlibdeps CPack only
# warns and writes a package that names none of the libraries the program
# loads, which then installs and does not start: here that is an error.
cmake_policy(SET CMP0109 NEW)  # a program is a file that can be executed
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  find_program(TIVARO_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT TIVARO_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps is missing (package dpkg-dev): the package's library dependencies "
                        "cannot be computed. bash scripts/package.sh installs it.")
  endif()
endif()
