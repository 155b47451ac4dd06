# SPDX-License-Identifier: GPL-3.0-or-later
# tivaro_dejavu_only_test(NAME <test> COMMAND <program> <args>...): the program
# under a fontconfig that sees DejaVu only, once it is checked to be so;
# tivaro_liberation_only_test the same with the Liberation fonts only.
function(tivaro_one_family_test stem family other)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "NAME" "COMMAND")
  set(TIVARO_FONT_CACHE "${CMAKE_CURRENT_BINARY_DIR}/fontcache-${stem}")
  set(conf "${CMAKE_CURRENT_BINARY_DIR}/${stem}_only.conf")
  configure_file("${PROJECT_SOURCE_DIR}/tests/support/${stem}_only.conf.in" "${conf}" @ONLY)
  add_test(NAME ${arg_NAME}
           COMMAND sh -c "fc-list : family | grep -qx '${family}' && ! fc-list | grep -qi ${other} || \
{ echo 'FAIL: the fontconfig sees more than ${family}'; exit 1; }; exec \"$0\" \"$@\"" ${arg_COMMAND})
  set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "FONTCONFIG_FILE=${conf}" TIMEOUT 60)
endfunction()

function(tivaro_dejavu_only_test)
  tivaro_one_family_test(dejavu "DejaVu Sans" liberation ${ARGN})
endfunction()

function(tivaro_liberation_only_test)
  tivaro_one_family_test(liberation "Liberation Sans" dejavu ${ARGN})
endfunction()
