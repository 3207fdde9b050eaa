# GoogleTest for the test programs. A native build takes the system's (libgtest-dev); a
# cross build, Windows or WebAssembly, builds it from its sources (Debian's googletest)
# with the cross compiler, since no Linux libgtest links into its programs, and runs the
# programs under wine or node. Sets zant_gtest_unavailable to the reason the test
# programs cannot be built or run here, or leaves it empty.
set(ZANT_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources (Debian's googletest package), for the cross builds")
set(zant_gtest_unavailable "")

if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest)
  if(NOT GTest_FOUND)
    set(zant_gtest_unavailable "GoogleTest is not installed (Debian's libgtest-dev)")
  endif()
  return()
endif()

if(WIN32)
  find_program(ZANT_WINE wine)
  if(NOT ZANT_WINE)
    message(STATUS "zant: wine not found: the Windows tests will report themselves skipped")
  endif()
elseif(ZANT_WEB AND NOT ZANT_NODE)
  set(zant_gtest_unavailable "node is not installed (Debian's nodejs)")
  return()
endif()
if(NOT EXISTS ${ZANT_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  set(zant_gtest_unavailable
      "GoogleTest's sources are not in ${ZANT_GOOGLETEST_SOURCE_DIR} (Debian's googletest)")
  return()
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
if(ZANT_WEB)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
endif()
add_subdirectory(${ZANT_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
if(ZANT_WEB)
  # WASI has no dup() or mkstemp(): GoogleTest's capture of standard output is left out.
  target_compile_definitions(gtest PUBLIC GTEST_HAS_STREAM_REDIRECTION=0)
  # A failed expectation on a long double prints it: wasi-libc's printf needs its
  # long-double part for that, linked only when asked for.
  target_link_libraries(gtest INTERFACE c-printscan-long-double)
endif()
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
