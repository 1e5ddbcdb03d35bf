# kolm_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per library; each test case becomes one CTest test.
function(kolm_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    KOLM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KOLM_PROGRAM_DIR="${KOLM_PROGRAM_DIR}")
  set(env "QT_QPA_PLATFORM=offscreen")
  list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
  list(APPEND env "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  list(APPEND env "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
  # ENVIRONMENT takes a list: keep its separators through the argument passing.
  string(REPLACE ";" "\\;" env "${env}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()
