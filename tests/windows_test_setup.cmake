# The Windows build's tests: GoogleTest built from its sources with the cross compiler
# (no Linux libgtest can link into a Windows program), wine to run them. Sets
# zant_windows_tests_possible; where GoogleTest's sources are missing, registers one
# test that reports itself skipped instead.
set(ZANT_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources (Debian's googletest package)")
find_program(ZANT_WINE wine)
if(NOT ZANT_WINE)
  message(STATUS "zant: wine not found: the Windows tests will report themselves skipped")
endif()

set(zant_windows_tests_possible FALSE)
if(NOT EXISTS ${ZANT_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  add_test(NAME windows_unit_tests
    COMMAND sh -c "echo 'skipped: GoogleTest sources not found in ${ZANT_GOOGLETEST_SOURCE_DIR}'; exit 77")
  set_tests_properties(windows_unit_tests PROPERTIES SKIP_RETURN_CODE 77)
  return()
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${ZANT_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
set(zant_windows_tests_possible TRUE)
