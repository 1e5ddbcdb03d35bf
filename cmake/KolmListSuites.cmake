# Run by ctest: adds one test per GoogleTest suite of KOLM_TEST_EXECUTABLE,
# listing the suites again only when the executable is newer than the list.
# The ceiling of a suite is the backstop for a hang; the tests' own waits end
# sooner and name what they waited for.
if(NOT EXISTS "${KOLM_TEST_EXECUTABLE}")
  get_filename_component(kolm_missing "${KOLM_TEST_EXECUTABLE}" NAME)
  add_test("${kolm_missing}_NOT_BUILT" "${kolm_missing}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${KOLM_TEST_SUITES_FILE}" OR
   NOT "${KOLM_TEST_SUITES_FILE}" IS_NEWER_THAN "${KOLM_TEST_EXECUTABLE}" OR
   NOT "${KOLM_TEST_SUITES_FILE}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
  execute_process(
    COMMAND "${KOLM_TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${KOLM_TEST_WORKING_DIR}"
    TIMEOUT 120
    OUTPUT_VARIABLE kolm_listing
    ERROR_VARIABLE kolm_listing_errors
    RESULT_VARIABLE kolm_listing_result)
  if(NOT kolm_listing_result EQUAL 0)
    message(FATAL_ERROR "${KOLM_TEST_EXECUTABLE} --gtest_list_tests failed (${kolm_listing_result}):\n"
                        "${kolm_listing}${kolm_listing_errors}")
  endif()
  # Suite lines start at the margin and end in a dot, a typed suite's
  # "# TypeParam" comment after it; case lines are indented.
  string(REPLACE "\n" ";" kolm_lines "${kolm_listing}")
  set(kolm_tests "")
  foreach(kolm_line IN LISTS kolm_lines)
    if(kolm_line MATCHES "^([^ #.][^ #]*)\\.")
      set(kolm_suite "${CMAKE_MATCH_1}")
      string(APPEND kolm_tests
             "add_test([==[${kolm_suite}]==] [==[${KOLM_TEST_EXECUTABLE}]==] [==[--gtest_filter=${kolm_suite}.*]==])\n"
             "set_tests_properties([==[${kolm_suite}]==] PROPERTIES WORKING_DIRECTORY [==[${KOLM_TEST_WORKING_DIR}]==]"
             " ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 600)\n")
    endif()
  endforeach()
  file(WRITE "${KOLM_TEST_SUITES_FILE}" "${kolm_tests}")
endif()
include("${KOLM_TEST_SUITES_FILE}")
