# CTest starts the tests of highest COST first. Without the times of an earlier run it
# would start them in numbered order, so that the slowest ones, numbered last, would
# end a cold run alone. cmake/test_costs.txt holds what the slow tests took ("SECONDS
# NAME" a line); kvx_test_costs() gives them that COST in the current directory: the
# tests added there by add_test at once, and the GoogleTest tests, which are only
# discovered when CTest runs, through an include file that CTest reads after theirs.
# A name that no test has any longer is passed over.
set(KVX_TEST_COSTS_FILE ${CMAKE_CURRENT_LIST_DIR}/test_costs.txt)

function(kvx_test_costs)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KVX_TEST_COSTS_FILE})
  file(STRINGS ${KVX_TEST_COSTS_FILE} lines REGEX "^[0-9]")
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/kvx_test_costs.cmake)
  set(text "# Generated from ${KVX_TEST_COSTS_FILE}\n")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([0-9.]+)[ \t]+([^ \t]+)$")
      message(FATAL_ERROR "${KVX_TEST_COSTS_FILE}: malformed line: ${line}")
    endif()
    set(cost ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    if(TEST ${name})
      set_tests_properties(${name} PROPERTIES COST ${cost})
    else()
      string(APPEND text "set_tests_properties([=[${name}]=] PROPERTIES COST ${cost})\n")
    endif()
  endforeach()
  file(GENERATE OUTPUT ${include_file} CONTENT "${text}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
