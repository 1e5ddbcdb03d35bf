# kolm_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per library; each test case becomes one CTest test.
function(kolm_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/SanitizerDefaults.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    KOLM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KOLM_PROGRAM_DIR="${KOLM_PROGRAM_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
