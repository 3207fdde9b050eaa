# Run by ctest after the tests (CTEST_CUSTOM_POST_TEST): CTest names a skipped test but
# not why, so this prints the reason each skipped test gave, the first line of its
# output that starts with "skipped:", from CTest's log of the run just made.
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
set(reasons "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9]+/[0-9]+ Test: (.*)$")
    set(test "${CMAKE_MATCH_1}")
    set(told FALSE)
  elseif(NOT told AND NOT test STREQUAL "" AND line MATCHES "^skipped: (.*)$")
    list(APPEND reasons "  ${test}: ${CMAKE_MATCH_1}")
    set(told TRUE)
  endif()
endforeach()
if(reasons)
  message("Why the skipped tests did not run:")
  foreach(reason IN LISTS reasons)
    message("${reason}")
  endforeach()
endif()
