# kolm_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per library; each test suite becomes one CTest
# test that runs the suite's cases in one process. A process per case spent
# more of ./test in starting programs (sanitizer start-up, Qt, fonts, the leak
# check at exit) than in the cases themselves. The suites are listed when
# ctest runs, from the executable as built (cmake/KolmListSuites.cmake).
function(kolm_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/SanitizerDefaults.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  # Test files are compiled eight to a unit: the headers they share (Qt,
  # GoogleTest, the fixtures) were most of each file's compile time. A name a
  # test file keeps to itself must therefore be unique among its folder's files.
  # GCC's warning on a type with a member of a file-local type is meant for
  # headers, and in a unit every test file but the first reads as one.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  target_compile_definitions(${name} PRIVATE
    KOLM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KOLM_PROGRAM_DIR="${KOLM_PROGRAM_DIR}")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(KOLM_TEST_EXECUTABLE [==[$<TARGET_FILE:${name}>]==])
set(KOLM_TEST_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(KOLM_TEST_SUITES_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/KolmListSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
