# Registers one ctest test per test suite of the test program: all tests of a
# suite run in one process, in the order the program runs them. Starting the
# program (Qt, and in the sanitizer build the sanitizers' run time) costs more
# than most tests, so a process per suite instead of one per test takes a
# fraction of the time; `--gtest_filter` still picks out single tests.
#
# Run after each build of the test program (cmake -P) with
#   TEST_EXECUTABLE  the test program
#   CTEST_FILE       the file to write, included by ctest
#   TEST_TIMEOUT     seconds a suite may take
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${TEST_EXECUTABLE} --gtest_list_tests
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed: ${result}\n${listing}")
endif()

# Suite lines start in the first column and end in "." (a comment on the
# type of a typed suite may follow); test lines are indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(current "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(current "${CMAKE_MATCH_1}")
    list(APPEND suites "${current}")
    set(count_${current} 0)
  elseif(line MATCHES "^  [^ ]" AND current)
    math(EXPR count_${current} "${count_${current}} + 1")
  endif()
endforeach()

# ctest starts the suites that took longest in the earlier runs of this
# folder first (it keeps their times in Testing/Temporary); a cost given to a
# test would override those times, so the number of tests of a suite stands
# in for its cost only until there are times. tools/build-and-test.sh gives
# the sanitizer build the times of the first build's run.
get_filename_component(build_dir "${CTEST_FILE}" DIRECTORY)
set(content "set(kyv_times \"${build_dir}/Testing/Temporary/CTestCostData.txt\")\n")
foreach(suite IN LISTS suites)
  string(APPEND content
    "add_test([=[${suite}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n"
    "set_tests_properties([=[${suite}]=] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen "
    "TIMEOUT ${TEST_TIMEOUT})\n"
    "if(NOT EXISTS \"\${kyv_times}\")\n"
    "  set_tests_properties([=[${suite}]=] PROPERTIES COST ${count_${suite}})\n"
    "endif()\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
