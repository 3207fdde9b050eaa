# Run by ctest after the tests (CTEST_CUSTOM_POST_TEST): CTest names a skipped test but
# not why, and says nothing of the cases skipped inside a test that passed. This prints
# every line of the tests' output that starts with "skipped:", test by test, from CTest's
# log of the run just made: the reason of a test skipped whole, and each case skipped in
# a test that ran (an end-to-end script prints "skipped: <case>: <reason>" for each).
#   cmake -DLOG=<build>/Testing/Temporary/LastTest.log -P print_skipped.cmake
# While the run is still ending, its log is written to LOG.tmp, which takes LOG's place
# once ctest is done; LOG itself is then the log of the run before, which has ended
# ("End testing") and is not read.
if(EXISTS "${LOG}.tmp")
  file(STRINGS "${LOG}.tmp" lines)
elseif(EXISTS "${LOG}")
  file(STRINGS "${LOG}" lines)
  if(lines MATCHES "(^|;)End testing:")
    return()
  endif()
else()
  return()
endif()
set(test "")
set(printed "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9]+/[0-9]+ Test: (.*)$")
    set(test "${CMAKE_MATCH_1}")
  elseif(NOT test STREQUAL "" AND line MATCHES "^skipped: (.*)$")
    list(APPEND printed "  ${test}: ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Test time = ")
    set(test "")
  endif()
endforeach()
if(printed)
  message("What was skipped, and why:")
  foreach(line IN LISTS printed)
    message("${line}")
  endforeach()
endif()
