# SPDX-License-Identifier: GPL-3.0-or-later
# tivaro_dejavu_only_test(NAME <test> COMMAND <program> <args>...): the program
# under a fontconfig that sees DejaVu only, once it is checked to be so.
function(tivaro_dejavu_only_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "COMMAND")
  set(TIVARO_FONT_CACHE "${CMAKE_CURRENT_BINARY_DIR}/fontcache-dejavu")
  set(conf "${CMAKE_CURRENT_BINARY_DIR}/dejavu_only.conf")
  configure_file("${PROJECT_SOURCE_DIR}/tests/support/dejavu_only.conf.in" "${conf}" @ONLY)
  add_test(NAME ${arg_NAME}
           COMMAND sh -c "fc-list : family | grep -qx 'DejaVu Sans' && ! fc-list | grep -qi liberation || \
{ echo 'FAIL: the fontconfig sees more than DejaVu'; exit 1; }; exec \"$0\" \"$@\"" ${arg_COMMAND})
  set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "FONTCONFIG_FILE=${conf}" TIMEOUT 60)
endfunction()

# tivaro_liberation_only_test(NAME <test> COMMAND <program> <args>...): the
# program under a fontconfig that sees the Liberation fonts only, once it is
# checked to be so.
function(tivaro_liberation_only_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "COMMAND")
  set(TIVARO_FONT_CACHE "${CMAKE_CURRENT_BINARY_DIR}/fontcache-liberation")
  set(conf "${CMAKE_CURRENT_BINARY_DIR}/liberation_only.conf")
  configure_file("${PROJECT_SOURCE_DIR}/tests/support/liberation_only.conf.in" "${conf}" @ONLY)
  add_test(NAME ${arg_NAME}
           COMMAND sh -c "fc-list : family | grep -qx 'Liberation Sans' && ! fc-list | grep -qi dejavu || \
{ echo 'FAIL: the fontconfig sees more than Liberation'; exit 1; }; exec \"$0\" \"$@\"" ${arg_COMMAND})
  set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "FONTCONFIG_FILE=${conf}" TIMEOUT 60)
endfunction()
