# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles a help project with chmcmd in a scratch copy of its folder and puts
# the result in place only when the compiler succeeded. chmcmd ends with exit
# code 217 and leaves an empty file behind when a listed file is missing, and
# only warns about links to pages that do not exist: both fail the build here,
# and no stale or empty help file is left.
#
#   cmake -DCHMCMD=<chmcmd> -DPROJECT=<file.hhp> -DSTAGE=<scratch dir>
#         -DOUTPUT=<file.chm> [-DEXTRA_DIR=<generated files>] -P build_chm.cmake
foreach(_v IN ITEMS CHMCMD PROJECT STAGE OUTPUT)
  if(NOT DEFINED ${_v})
    message(FATAL_ERROR "build_chm.cmake: ${_v} not set")
  endif()
endforeach()

file(REMOVE "${OUTPUT}")
get_filename_component(_src "${PROJECT}" DIRECTORY)
get_filename_component(_hhp "${PROJECT}" NAME)
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
file(COPY "${_src}/" DESTINATION "${STAGE}" PATTERN "CMakeLists.txt" EXCLUDE PATTERN "*.cmake" EXCLUDE)
if(DEFINED EXTRA_DIR AND NOT EXTRA_DIR STREQUAL "")
  file(COPY "${EXTRA_DIR}/" DESTINATION "${STAGE}")
endif()

file(STRINGS "${PROJECT}" _compiled REGEX "^[Cc]ompiled [Ff]ile=")
string(REGEX REPLACE "^[^=]*=[ \t]*" "" _compiled "${_compiled}")
string(STRIP "${_compiled}" _compiled)
if(_compiled STREQUAL "")
  message(FATAL_ERROR "${PROJECT}: no 'Compiled file=' line")
endif()
set(_result "${STAGE}/${_compiled}")

execute_process(COMMAND "${CHMCMD}" --html-scan "${_hhp}"
                WORKING_DIRECTORY "${STAGE}"
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
set(_log "${_out}${_err}")
set(_size 0)
if(EXISTS "${_result}")
  file(SIZE "${_result}" _size)
endif()
# Links with a scheme (file:, http:) lead out of the help; the scanner reports
# them as missing files, but they are not the help's own pages.
string(REGEX MATCHALL "Warning:[^\n]*(does not exist|couldn't find)[^\n]*" _warnings "${_log}")
set(_missing "")
foreach(_w IN LISTS _warnings)
  if(NOT _w MATCHES "Found file [A-Za-z][-A-Za-z0-9+.]*:")
    list(APPEND _missing "${_w}")
  endif()
endforeach()
if(NOT _rc EQUAL 0 OR _size EQUAL 0 OR _missing)
  file(REMOVE "${_result}" "${OUTPUT}")
  message(FATAL_ERROR "chmcmd could not build ${_compiled} from ${PROJECT} (exit code ${_rc}):\n${_log}")
endif()
file(COPY_FILE "${_result}" "${OUTPUT}")
