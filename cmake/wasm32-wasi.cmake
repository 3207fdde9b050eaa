# Compiles zant to WebAssembly (wasm32, WASI preview 1) with Debian's Clang 22, lld 22
# and their wasm32 C and C++ libraries, and runs what it builds under node's WASI.
#
# When a part of the toolchain is missing, the build is configured for the host
# instead and says so in ZANT_WEB_UNAVAILABLE; the top-level CMakeLists then builds
# nothing but one test that reports itself skipped.
find_program(ZANT_WASM_CXX NAMES clang++-22)
find_program(ZANT_WASM_CC NAMES clang-22)
find_program(ZANT_WASM_AR NAMES llvm-ar-22 llvm-ar)
find_program(ZANT_WASM_RANLIB NAMES llvm-ranlib-22 llvm-ranlib)
find_program(ZANT_WASM_LINKER NAMES wasm-ld-22 wasm-ld PATHS /usr/lib/llvm-22/bin)
find_program(ZANT_NODE NAMES node nodejs)
set(ZANT_WASI_SYSROOT /usr CACHE PATH "Where include/wasm32-wasi and lib/wasm32-wasi are")
set(zant_wasi_include ${ZANT_WASI_SYSROOT}/include/wasm32-wasi)
set(zant_wasi_lib ${ZANT_WASI_SYSROOT}/lib/wasm32-wasi)

set(zant_web_missing "")
foreach(tool ZANT_WASM_CXX ZANT_WASM_CC ZANT_WASM_AR ZANT_WASM_RANLIB ZANT_WASM_LINKER)
  if(NOT EXISTS "${${tool}}")
    string(APPEND zant_web_missing " ${tool}")
  endif()
endforeach()
foreach(file ${zant_wasi_include}/c++/v1/__config_site ${zant_wasi_include}/stdio.h
        ${zant_wasi_lib}/libc.a ${zant_wasi_lib}/libc++.a ${zant_wasi_lib}/libc++abi.a)
  if(NOT EXISTS ${file})
    string(APPEND zant_web_missing " ${file}")
  endif()
endforeach()
if(zant_web_missing)
  set(ZANT_WEB_UNAVAILABLE "the wasm32 toolchain is incomplete (clang-22, lld-22, llvm, wasi-libc, libc++-22-dev-wasm32, libc++abi-22-dev-wasm32):${zant_web_missing}" CACHE INTERNAL "")
  return()
endif()

set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(ZANT_WEB ON CACHE INTERNAL "")
set(CMAKE_CXX_COMPILER ${ZANT_WASM_CXX})
set(CMAKE_C_COMPILER ${ZANT_WASM_CC})  # GoogleTest's project asks for C too
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasip1)
set(CMAKE_C_COMPILER_TARGET wasm32-wasip1)
set(CMAKE_AR ${ZANT_WASM_AR})
set(CMAKE_RANLIB ${ZANT_WASM_RANLIB})
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)

# Only the wasm32 headers: without -nostdlibinc Clang would also read the build
# machine's own C headers, silently. Exceptions are WebAssembly's own instructions; the
# runtime behind them is the web host's (src/host/web/exception_runtime.cpp).
set(zant_wasm_compile_flags
    "-nostdlibinc -isystem ${zant_wasi_include}/c++/v1 -isystem ${zant_wasi_include} -fwasm-exceptions")
set(CMAKE_CXX_FLAGS_INIT "${zant_wasm_compile_flags}")
set(CMAKE_C_FLAGS_INIT "-nostdlibinc -isystem ${zant_wasi_include}")
# A stack of 256 KiB at the bottom of memory, so that an overflow traps instead of
# overwriting data; sections nobody calls are dropped.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-fuse-ld=${ZANT_WASM_LINKER} -fwasm-exceptions -B${zant_wasi_lib} -L${zant_wasi_lib} -Wl,--gc-sections -Wl,--stack-first -Wl,-z,stack-size=262144")

set(CMAKE_FIND_ROOT_PATH ${ZANT_WASI_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Test programs run under node's WASI, with the file system visible at its own paths.
if(ZANT_NODE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZANT_NODE} --no-warnings ${CMAKE_CURRENT_LIST_DIR}/wasi-run.mjs)
endif()
