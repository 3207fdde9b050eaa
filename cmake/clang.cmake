# Builds with Clang: the newest of Debian's clang++-NN found (16 or later), else plain
# clang++. Used by the clang and fuzz presets. Without any Clang the build stays with
# the default compiler, and what needs Clang (the fuzzers) says it is skipped. The fuzz
# build takes the newest Clang that has its fuzzer runtime (Debian's libclang-rt-NN-dev):
# a newer one installed for another target only (WebAssembly) cannot link fuzzers.
# ZANT_CLANGXX, when given, is used as it is.
if(NOT ZANT_CLANGXX)
  foreach(candidate clang++-22 clang++-19 clang++-18 clang++-17 clang++-16 clang++)
    unset(zant_candidate_path)
    find_program(zant_candidate_path NAMES ${candidate} NO_CACHE)
    if(NOT zant_candidate_path)
      continue()
    endif()
    if(ZANT_BUILD_FUZZERS)
      execute_process(COMMAND ${zant_candidate_path} --print-runtime-dir
                      OUTPUT_VARIABLE zant_runtime_dir OUTPUT_STRIP_TRAILING_WHITESPACE
                      ERROR_QUIET)
      file(GLOB zant_fuzzer_runtime "${zant_runtime_dir}/libclang_rt.fuzzer*.a")
      if(NOT zant_fuzzer_runtime)
        continue()
      endif()
    endif()
    set(ZANT_CLANGXX ${zant_candidate_path} CACHE FILEPATH "The Clang C++ compiler")
    break()
  endforeach()
endif()
if(ZANT_CLANGXX)
  set(CMAKE_CXX_COMPILER ${ZANT_CLANGXX})
  string(REGEX REPLACE "clang\\+\\+" "clang" zant_clang_c "${ZANT_CLANGXX}")
  if(EXISTS "${zant_clang_c}")
    set(CMAKE_C_COMPILER ${zant_clang_c})
  endif()
endif()
