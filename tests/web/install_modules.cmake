# The browser tests' node modules, exactly those of tests/web's lock file, installed by
# `npm ci` into the build's folder MODULES_DIR when they are not there yet (or the lock
# file changed). Run as the fixture that the browser tests require. When npm cannot
# get them, says why, leaves that reason in MODULES_DIR/not-installed.txt for the
# browser tests to report, and reports itself skipped.
#
# cmake -DSOURCE_DIR=tests/web -DMODULES_DIR=<folder> [-DNPM=npm] -P install_modules.cmake
set(reason_file ${MODULES_DIR}/not-installed.txt)
set(installed ${MODULES_DIR}/node_modules/.package-lock.json)
file(MAKE_DIRECTORY ${MODULES_DIR})
file(REMOVE ${reason_file})
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE_DIR}/package-lock.json
                        ${MODULES_DIR}/package-lock.json RESULT_VARIABLE lock_differs)
if(EXISTS ${installed} AND lock_differs EQUAL 0)
  message("the node modules of the lock file are installed in ${MODULES_DIR}")
  return()
endif()

function(not_installed why)
  file(WRITE ${reason_file} "${why}\n")
  # CTest counts this test as skipped by that word (SKIP_REGULAR_EXPRESSION).
  message("skipped: ${why}")
endfunction()

if(NOT NPM)
  not_installed("npm not found: the browser tests need tests/web's node modules (npm ci)")
  return()
endif()
file(COPY ${SOURCE_DIR}/package.json ${SOURCE_DIR}/package-lock.json DESTINATION ${MODULES_DIR})
execute_process(COMMAND ${NPM} ci --no-audit --no-fund --prefer-offline
                WORKING_DIRECTORY ${MODULES_DIR}
                RESULT_VARIABLE npm_status OUTPUT_VARIABLE npm_output ERROR_VARIABLE npm_output)
if(NOT npm_status EQUAL 0 OR NOT EXISTS ${installed})
  # npm's first line of error beyond its code, syscall and errno lines says what failed
  # (a request, and why); its last line is only where its log went.
  set(why "npm ci ended with ${npm_status}")
  string(REGEX MATCHALL "npm (ERR!|error) [^\n]*" errors "${npm_output}")
  foreach(error IN LISTS errors)
    if(NOT error MATCHES "^npm [^ ]+ (code|syscall|errno) ")
      string(REGEX REPLACE "^npm [^ ]+ " "" why "${error}")
      break()
    endif()
  endforeach()
  not_installed("npm ci could not install tests/web's node modules: ${why}")
  return()
endif()
message("installed the node modules of tests/web's lock file in ${MODULES_DIR}")
