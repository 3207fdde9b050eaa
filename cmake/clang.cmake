# Builds with Clang: Debian's clang++-16 (whose fuzzer runtime libclang-rt-16-dev CI
# installs), else a newer one, else plain clang++. Used by the clang and fuzz presets.
#
# When no Clang is installed, the build is configured for the host instead and says so in
# ZANT_CLANG_UNAVAILABLE; the top-level CMakeLists then builds nothing but one test that
# reports itself skipped, never the default compiler's build under Clang's name.
find_program(ZANT_CLANGXX NAMES clang++-16 clang++-17 clang++-18 clang++-19 clang++-22 clang++)
if(NOT ZANT_CLANGXX)
  set(ZANT_CLANG_UNAVAILABLE
      "Clang is not installed (Debian's clang-16, and libclang-rt-16-dev for the fuzzers)"
      CACHE INTERNAL "")
  return()
endif()
unset(ZANT_CLANG_UNAVAILABLE CACHE)
set(CMAKE_CXX_COMPILER ${ZANT_CLANGXX})
string(REGEX REPLACE "clang\\+\\+" "clang" zant_clang_c "${ZANT_CLANGXX}")
if(EXISTS "${zant_clang_c}")
  set(CMAKE_C_COMPILER ${zant_clang_c})
endif()
