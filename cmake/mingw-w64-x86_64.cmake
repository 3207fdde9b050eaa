# Cross-compiles zant for 64-bit Windows with Debian's MinGW-w64 (the POSIX-thread
# variant, whose libstdc++ has <source_location> and the floating-point <charconv>),
# and runs what it builds under wine.
#
# When the cross compiler is not installed, the build is configured for the host
# instead and says so in ZANT_WINDOWS_UNAVAILABLE; the top-level CMakeLists then builds
# nothing but one test that reports itself skipped.
set(zant_mingw_prefix x86_64-w64-mingw32)
find_program(ZANT_MINGW_CXX NAMES ${zant_mingw_prefix}-g++-posix)
find_program(ZANT_MINGW_CC NAMES ${zant_mingw_prefix}-gcc-posix)
find_program(ZANT_MINGW_WINDRES NAMES ${zant_mingw_prefix}-windres)

if(NOT EXISTS "${ZANT_MINGW_CXX}" OR NOT EXISTS "${ZANT_MINGW_CC}" OR NOT EXISTS "${ZANT_MINGW_WINDRES}")
  set(ZANT_WINDOWS_UNAVAILABLE "${zant_mingw_prefix}-g++-posix or -windres not found" CACHE
      INTERNAL "")
  return()
endif()

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER ${ZANT_MINGW_CXX})
set(CMAKE_C_COMPILER ${ZANT_MINGW_CC})  # GoogleTest's project asks for C too
set(CMAKE_RC_COMPILER ${ZANT_MINGW_WINDRES})

# Libraries and headers of the target (zlib) come from the cross tree only; programs
# (python3, the manual's formatter) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${zant_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything built runs under wine, through a wrapper that gives it a quiet wine and
# the tests' prefix, and reports the test skipped where wine is missing.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)

# GCC 12 warns of overlapping copies inside libstdc++'s own std::string code when it
# inlines it deeply (GCC bug 105329), a false warning that -Werror would turn into a
# failed build.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

# Every program links the C++ runtime and the threads statically, so that it needs only
# the system's DLLs (wine finds no MinGW DLLs either).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
