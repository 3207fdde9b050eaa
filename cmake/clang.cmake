# Builds with Clang: Debian's clang++-16 (whose fuzzer runtime libclang-rt-16-dev CI
# installs), else a newer one, else plain clang++. Used by the clang and fuzz presets.
# Without any Clang the build stays with the default compiler, and what needs Clang (the
# fuzzers) says it is skipped.
find_program(ZANT_CLANGXX NAMES clang++-16 clang++-17 clang++-18 clang++-19 clang++-22 clang++)
if(ZANT_CLANGXX)
  set(CMAKE_CXX_COMPILER ${ZANT_CLANGXX})
  string(REGEX REPLACE "clang\\+\\+" "clang" zant_clang_c "${ZANT_CLANGXX}")
  if(EXISTS "${zant_clang_c}")
    set(CMAKE_C_COMPILER ${zant_clang_c})
  endif()
endif()
