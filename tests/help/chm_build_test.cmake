# SPDX-License-Identifier: GPL-3.0-or-later
# The help build: a project that lists a missing file, or a page that links to
# a missing page, fails and leaves no help file behind, not even an old one;
# the intact project builds.
#   cmake -DCHMCMD=... -DSCRIPT=<build_chm.cmake> -DFIXTURE=<dir> -DWORK=<dir> -P chm_build_test.cmake
set(_failures "")

function(build_case name mutate expect_ok)
  set(_src "${WORK}/${name}/src")
  set(_out "${WORK}/${name}/out.chm")
  file(REMOVE_RECURSE "${WORK}/${name}")
  file(COPY "${FIXTURE}/" DESTINATION "${_src}")
  if(mutate STREQUAL "drop listed file")
    file(REMOVE "${_src}/ziel.html")
  elseif(mutate STREQUAL "broken link")
    file(READ "${_src}/start.html" _page)
    string(REPLACE "</body>" "<p><a href=\"fehlt.html\">fehlt</a></p></body>" _page "${_page}")
    file(WRITE "${_src}/start.html" "${_page}")
  endif()
  file(WRITE "${_out}" "an old help file")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DCHMCMD=${CHMCMD}" "-DPROJECT=${_src}/fixture.hhp"
                          "-DSTAGE=${WORK}/${name}/stage" "-DOUTPUT=${_out}" -P "${SCRIPT}"
                  RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_VARIABLE _err)
  set(_size 0)
  if(EXISTS "${_out}")
    file(SIZE "${_out}" _size)
  endif()
  if(expect_ok)
    file(READ "${_out}" _head LIMIT 4 HEX)
    if(NOT _rc EQUAL 0 OR NOT _head STREQUAL "49545346")  # "ITSF"
      set(_failures "${_failures}\n${name}: expected a help file, got exit ${_rc}, ${_size} bytes:\n${_err}" PARENT_SCOPE)
    endif()
  else()
    if(_rc EQUAL 0 OR EXISTS "${_out}" OR EXISTS "${WORK}/${name}/stage/fixture.chm")
      set(_failures "${_failures}\n${name}: expected failure and no output, got exit ${_rc}, output exists: ${_size} bytes" PARENT_SCOPE)
    endif()
  endif()
endfunction()

build_case(intact "" TRUE)
build_case(missing_file "drop listed file" FALSE)
build_case(broken_link "broken link" FALSE)

if(_failures)
  message(FATAL_ERROR "${_failures}")
endif()
