# Fails when a C++ source of the project is not laid out as .clang-format says.
#
# Run with -DSOURCE_DIR=<the project> -DCLANG_FORMAT=<clang-format>.
cmake_policy(VERSION 3.25)
file(GLOB_RECURSE files
     ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.hpp
     ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.hpp
     ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/packaging/*.cpp)
# The tree of wrong includes is laid out as its faults need.
list(FILTER files EXCLUDE REGEX "/tests/data/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
                RESULT_VARIABLE status ERROR_VARIABLE complaints)
if(NOT status EQUAL 0)
  message(FATAL_ERROR
          "files not laid out as .clang-format says (run clang-format -i on them):\n${complaints}")
endif()
