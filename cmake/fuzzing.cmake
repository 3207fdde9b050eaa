# The fuzz build: every library instrumented for coverage and checked by AddressSanitizer
# and UndefinedBehaviorSanitizer, with the bounds checks of the standard library on, so
# that the fuzzers link the same targets as the program. Sets zant_fuzzing_possible, or
# zant_fuzzing_unavailable to the reason.
set(zant_fuzzing_possible FALSE)
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
  set(zant_fuzzing_unavailable "the fuzzers need clang 16 or later (Debian's clang-16)")
  return()
endif()

# clang without its runtime libraries (Debian's libclang-rt-16-dev) compiles fuzzers but
# cannot link them.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
]] ZANT_FUZZER_LINKS)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(NOT ZANT_FUZZER_LINKS)
  set(zant_fuzzing_unavailable
      "clang cannot link libFuzzer here: its runtime (Debian's libclang-rt-NN-dev) is missing")
  return()
endif()

set(zant_fuzzing_possible TRUE)
set(zant_fuzz_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
add_compile_options(-fsanitize=fuzzer-no-link ${zant_fuzz_sanitizers})
add_compile_definitions(_GLIBCXX_ASSERTIONS)
add_link_options(${zant_fuzz_sanitizers})
