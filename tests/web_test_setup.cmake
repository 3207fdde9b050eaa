# The web build's tests: GoogleTest built from its sources for wasm32 (no Linux
# libgtest links into a WebAssembly program), node's WASI to run them. Sets
# zant_web_tests_possible; where GoogleTest's sources or node are missing, registers one
# test that reports itself skipped instead.
set(ZANT_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources (Debian's googletest package)")
set(zant_web_tests_possible FALSE)
if(NOT ZANT_NODE)
  set(zant_web_skip "node not found")
elseif(NOT EXISTS ${ZANT_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  set(zant_web_skip "GoogleTest sources not found in ${ZANT_GOOGLETEST_SOURCE_DIR}")
endif()
if(zant_web_skip)
  add_test(NAME web_unit_tests COMMAND sh -c "echo 'skipped: ${zant_web_skip}'; exit 77")
  set_tests_properties(web_unit_tests PROPERTIES SKIP_RETURN_CODE 77)
  return()
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${ZANT_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# WASI has no dup() or mkstemp(): GoogleTest's capture of standard output is left out.
target_compile_definitions(gtest PUBLIC GTEST_HAS_STREAM_REDIRECTION=0)
# A failed expectation on a long double prints it: wasi-libc's printf needs its
# long-double part for that, linked only when asked for.
target_link_libraries(gtest INTERFACE c-printscan-long-double)
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
set(zant_web_tests_possible TRUE)
