// The C++ exception runtime of the WebAssembly build (Debian's wasm libc++abi comes
// without one): allocating, throwing, catching and rethrowing, the personality routine
// that the compiler's landing pads call, and the reader of their exception tables.
// Types are matched by libc++abi's own type_info classes, so base-class, pointer and
// catch (...) handlers behave as on every other target.
//
// Implements [x] throw, catch, rethrow, catch (...) [ ] std::uncaught_exceptions (libc++abi's
// answer, 0), exception_ptr, nested exceptions, foreign (JavaScript) exceptions
#pragma once

#include <cstddef>

namespace zant::host::web {

// Exceptions allocated and not yet freed: thrown ones in flight or being handled. Zero
// whenever no handler is running.
std::size_t live_exception_count();

}  // namespace zant::host::web
