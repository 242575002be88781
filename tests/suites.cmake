# Registers the ctest tests of the test program. Starting the program (Qt,
# and in the sanitizer build the sanitizers' run time) costs more than most
# tests, so most tests share a process: the suites below that are not split
# run as `kyv_shards` shards of the test framework (GTEST_TOTAL_SHARDS and
# GTEST_SHARD_INDEX: each shard runs every that-many-th of their tests, so
# the long suites spread over the shards), each shard a ctest test "Suites
# (shard k of n)". `--gtest_filter` still picks out single tests when the
# program is run by hand.
#
# A long suite runs in shards of its own instead, "Suite (shard k of m)",
# each a process of `kyv_tests_per_shard` of its tests at most (every m-th
# of them, so that its slow cases spread over the shards), so that no
# process comes near ctest's time limit on a busy machine (where a test
# under the sanitizers takes several times as long as on a quiet one) and
# ctest spreads the suite over the processors: every suite of a test with
# parameters (the walks through every window, once per model and font:
# "Models/LayoutWalk", ...), and the suites below, whose tests take ten
# seconds or more together under the sanitizers on a quiet machine. A
# process of its own for each test would cost more than many of the tests
# themselves: the start of the program under the sanitizers takes most of
# a second of processor time.
set(kyv_split_suites CacheTakesNoRecord CutSaves InterruptedSaves KeypadGiveUp KeypadOnTheLine PrintDialog
    ScannerOnTheLine SlowLineTest StopTest UsersFiles)
set(kyv_tests_per_shard 3)
#
# Run after each build of the test program (cmake -P) with
#   TEST_EXECUTABLE  the test program
#   CTEST_FILE       the file to write, included by ctest
#   TEST_TIMEOUT     seconds a suite may take
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${TEST_EXECUTABLE} --gtest_list_tests
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed: ${result}\n${listing}")
endif()

# Suite lines start in the first column and end in "." (a comment on the
# type of a typed suite may follow); test lines are indented (a comment on
# the parameter may follow).
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(current "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(current "${CMAKE_MATCH_1}")
    list(APPEND suites "${current}")
    set(tests_${current} "")
  elseif(line MATCHES "^  ([^ ]+)" AND current)
    list(APPEND tests_${current} "${CMAKE_MATCH_1}")
  endif()
endforeach()

# ctest starts the tests that took longest in the earlier runs of this
# folder first (it keeps their times in Testing/Temporary); a cost given to a
# test would override those times, so the number of tests of an entry stands
# in for its cost only until there are times. tools/build-and-test.sh gives
# the sanitizer build the times of the first build's run.
get_filename_component(build_dir "${CTEST_FILE}" DIRECTORY)
set(content "set(kyv_times \"${build_dir}/Testing/Temporary/CTestCostData.txt\")\n")
# An entry that runs the tests `filter` picks; a further argument adds
# variables to its environment ("NAME=value;NAME=value").
function(kyv_entry name filter count)
  set(environment "QT_QPA_PLATFORM=offscreen")
  if(ARGC GREATER 3)
    string(APPEND environment ";${ARGV3}")
  endif()
  string(APPEND content
    "add_test([=[${name}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${filter}]=])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES ENVIRONMENT \"${environment}\" "
    "TIMEOUT ${TEST_TIMEOUT})\n"
    "if(NOT EXISTS \"\${kyv_times}\")\n"
    "  set_tests_properties([=[${name}]=] PROPERTIES COST ${count})\n"
    "endif()\n")
  set(content "${content}" PARENT_SCOPE)
endfunction()
set(shared "")
set(shared_count 0)
foreach(suite IN LISTS suites)
  list(LENGTH tests_${suite} count)
  if(suite MATCHES "/" OR suite IN_LIST kyv_split_suites)
    math(EXPR shards "(${count} + ${kyv_tests_per_shard} - 1) / ${kyv_tests_per_shard}")
    if(shards LESS_EQUAL 1)
      kyv_entry("${suite}" "${suite}.*" ${count})
    else()
      math(EXPR last "${shards} - 1")
      math(EXPR cost "(${count} + ${shards} - 1) / ${shards}")
      foreach(k RANGE ${last})
        math(EXPR number "${k} + 1")
        kyv_entry("${suite} (shard ${number} of ${shards})" "${suite}.*" ${cost}
          "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${k}")
      endforeach()
    endif()
  else()
    list(APPEND shared "${suite}.*")
    math(EXPR shared_count "${shared_count} + ${count}")
  endif()
endforeach()
# The shards of the suites that share processes: enough of them that every
# processor has several and none is long.
set(kyv_shards 32)
if(shared)
  list(JOIN shared ":" filter)
  math(EXPR cost "${shared_count} / ${kyv_shards} + 1")
  math(EXPR last "${kyv_shards} - 1")
  foreach(k RANGE ${last})
    math(EXPR number "${k} + 1")
    set(name "Suites (shard ${number} of ${kyv_shards})")
    kyv_entry("${name}" "${filter}" ${cost}
      "GTEST_TOTAL_SHARDS=${kyv_shards};GTEST_SHARD_INDEX=${k}")
  endforeach()
endif()
file(WRITE "${CTEST_FILE}" "${content}")
