# The native zant whose snapshots and reports the browser tests expect, built from the
# same sources as the page, in the web build's folder BINARY_DIR, at every build of it.
# When it cannot be configured (the machine lacks what the native program needs),
# leaves the reason in PROGRAM.not-built.txt for the browser tests to report as their
# skip; a configured build that fails stops the build. After a build the program's
# time is now: the browser tests refuse a program older than the sources.
#
# cmake -DSOURCE_DIR=<zant> -DBINARY_DIR=<folder> -DPROGRAM=<folder>/zant -P build_native.cmake
set(reason_file ${PROGRAM}.not-built.txt)
file(REMOVE ${reason_file})
if(NOT EXISTS ${BINARY_DIR}/CMakeCache.txt)
  # Unoptimised: the program is only asked for pages, and builds sooner so.
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR}
                          -DZANT_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=
                  RESULT_VARIABLE configured OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT configured EQUAL 0)
    string(REGEX MATCH "CMake Error[^\n]*\n[^\n]*\n?[^\n]*" why "${output}")
    string(REGEX REPLACE "[ \n]+" " " why "${why}")
    file(REMOVE_RECURSE ${BINARY_DIR})
    file(MAKE_DIRECTORY ${BINARY_DIR})
    file(WRITE ${reason_file} "the native zant that draws the expected pages cannot be configured here: ${why}\n")
    message(STATUS "zant: the browser tests will be skipped: the native zant cannot be configured")
    return()
  endif()
endif()
# Under make the jobs are make's own (its job server, in MAKEFLAGS); else up to 8.
set(parallel "")
if(NOT DEFINED ENV{MAKEFLAGS})
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  if(cores GREATER 8)
    set(cores 8)
  endif()
  set(parallel --parallel ${cores})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --target zant ${parallel}
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the native zant for the browser tests did not build")
endif()
file(TOUCH ${PROGRAM})
