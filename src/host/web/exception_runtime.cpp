// The entry points of the C++ exception ABI on WebAssembly, with the exception handling
// instructions (-fwasm-exceptions).
//
// How a throw travels: __cxa_throw throws the exception's header with the C++ tag. A
// function with handlers catches it in its landing pad, stores the pad's index and its
// exception table into __wasm_lpad_context and calls _Unwind_CallPersonality, which
// reads the table, matches the handlers' types in order and leaves the number of the
// matching one in the context's selector (0 for none: the pad throws it on). Cleanups
// (destructors) run in pads that catch everything and throw it on unchanged.
//
// Process-wide state, the one place of it in this build: the landing pad context (its
// name and layout are the compiler's) and the stack of exceptions being handled. The
// WebAssembly build runs one thread.
#include "host/web/exception_runtime.hpp"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <new>
#include <typeinfo>

// libc++abi's base of every type_info it defines. Only the virtual functions' order
// matters here: can_catch is called through the object's own table.
namespace __cxxabiv1 {
class __shim_type_info : public std::type_info {
 public:
  ~__shim_type_info() override;
  virtual void noop1() const;
  virtual void noop2() const;
  virtual bool can_catch(const __shim_type_info* thrown_type, void*& adjusted) const = 0;
};
}  // namespace __cxxabiv1

namespace {

using TypeInfo = __cxxabiv1::__shim_type_info;
// On WebAssembly constructors and destructors return `this`.
using Destructor = void* (*)(void*);

struct ExceptionHeader {
  const TypeInfo* type = nullptr;
  Destructor destructor = nullptr;
  // Handlers entered and not left; negative while the exception is being rethrown.
  int handler_count = 0;
  // The object as the matching handler sees it (a base-class subobject, or the value of
  // a thrown pointer).
  void* adjusted = nullptr;
  ExceptionHeader* next_caught = nullptr;
};

// The thrown object follows its header at the largest fundamental alignment.
constexpr std::size_t kObjectAlignment = alignof(std::max_align_t);
constexpr std::size_t kHeaderSize =
    (sizeof(ExceptionHeader) + kObjectAlignment - 1) / kObjectAlignment * kObjectAlignment;

struct LandingPadContext {
  std::uintptr_t pad_index;
  std::uintptr_t table;
  std::uintptr_t selector;
};

struct RuntimeState {
  ExceptionHeader* caught = nullptr;
  std::size_t live = 0;
};

RuntimeState& state() {
  static RuntimeState runtime_state;
  return runtime_state;
}

ExceptionHeader* header_of(void* object) {
  return reinterpret_cast<ExceptionHeader*>(static_cast<unsigned char*>(object) - kHeaderSize);
}

void* object_of(ExceptionHeader* header) {
  return reinterpret_cast<unsigned char*>(header) + kHeaderSize;
}

// --- The exception table (LSDA) of a function, as Clang writes it for WebAssembly ---

constexpr std::uint8_t kEncodingOmit = 0xFF;
constexpr std::uint8_t kEncodingFormatBits = 0x0F;
constexpr std::uint8_t kEncodingAbsolute = 0x00;
constexpr std::uint8_t kEncodingUdata4 = 0x03;
constexpr std::uint8_t kEncodingSdata4 = 0x0B;

struct TableReader {
  const std::uint8_t* at;

  std::uint8_t byte() { return *at++; }

  // The bits of a LEB128 number, low group first, and how many bits they take.
  struct Groups {
    std::uintptr_t bits = 0;
    unsigned width = 0;
    std::uint8_t last = 0;
  };
  Groups leb128() {
    Groups read;
    do {
      read.last = byte();
      read.bits |= static_cast<std::uintptr_t>(read.last & 0x7F) << read.width;
      read.width += 7;
    } while ((read.last & 0x80) != 0);
    return read;
  }

  std::uintptr_t uleb128() { return leb128().bits; }

  std::intptr_t sleb128() {
    const Groups read = leb128();
    std::uintptr_t value = read.bits;
    if (read.width < 8 * sizeof(value) && (read.last & 0x40) != 0) {
      value |= ~std::uintptr_t{0} << read.width;
    }
    return static_cast<std::intptr_t>(value);
  }

  // A value of the 4-byte encodings that a 32-bit target uses (absolute pointers among
  // them); other encodings do not occur in this build's tables.
  std::uintptr_t encoded(std::uint8_t encoding) {
    const std::uint8_t format = encoding & kEncodingFormatBits;
    if (format != kEncodingAbsolute && format != kEncodingUdata4 && format != kEncodingSdata4) {
      std::abort();
    }
    std::uint32_t value = 0;
    for (unsigned index = 0; index < 4; ++index) {
      value |= static_cast<std::uint32_t>(byte()) << (8 * index);
    }
    return value;
  }
};

struct HandlerMatch {
  std::uintptr_t selector = 0;
  void* adjusted = nullptr;
};

const TypeInfo* catch_type(const std::uint8_t* type_table_end, std::uint8_t encoding,
                           std::intptr_t index) {
  TableReader entry{type_table_end - 4 * index};
  return reinterpret_cast<const TypeInfo*>(entry.encoded(encoding));
}

// The first handler of landing pad `pad_index` that takes the exception, by the
// table's action chain: a positive type index names a handler (a null type is
// catch (...)), zero a cleanup, a negative one a function's list of the exceptions it
// lets through (Clang writes none for WebAssembly).
HandlerMatch find_handler(const std::uint8_t* table, std::uintptr_t pad_index,
                          ExceptionHeader& exception) {
  TableReader reader{table};
  const std::uint8_t landing_pad_start_encoding = reader.byte();
  if (landing_pad_start_encoding != kEncodingOmit) reader.encoded(landing_pad_start_encoding);
  const std::uint8_t type_encoding = reader.byte();
  const std::uint8_t* type_table_end = nullptr;
  if (type_encoding != kEncodingOmit) {
    const std::uintptr_t offset = reader.uleb128();
    type_table_end = reader.at + offset;
  }
  reader.byte();  // the call-site encoding: ULEB128 for WebAssembly
  const std::uintptr_t call_sites_length = reader.uleb128();
  const std::uint8_t* actions = reader.at + call_sites_length;
  // One entry per landing pad, in their order: the pad's number, then its first action
  // (1 + the action's offset, 0 for none).
  std::uintptr_t action = 0;
  for (std::uintptr_t index = 0; index <= pad_index; ++index) {
    reader.uleb128();
    action = reader.uleb128();
  }
  if (action == 0) return {};
  TableReader chain{actions + (action - 1)};
  for (;;) {
    const std::intptr_t type_index = chain.sleb128();
    const std::uint8_t* next_field = chain.at;
    const std::intptr_t next_offset = chain.sleb128();
    if (type_index > 0 && type_table_end != nullptr) {
      const TypeInfo* wanted = catch_type(type_table_end, type_encoding, type_index);
      void* adjusted = object_of(&exception);
      if (wanted == nullptr || wanted->can_catch(exception.type, adjusted)) {
        return {static_cast<std::uintptr_t>(type_index), adjusted};
      }
    }
    if (next_offset == 0) return {};
    chain.at = next_field + next_offset;
  }
}

}  // namespace

extern "C" {

// Filled in by every landing pad before it calls the personality routine.
thread_local LandingPadContext __wasm_lpad_context;

void* __cxa_allocate_exception(std::size_t object_size) noexcept {
  void* block =
      std::aligned_alloc(kObjectAlignment, (kHeaderSize + object_size + kObjectAlignment - 1) /
                                               kObjectAlignment * kObjectAlignment);
  if (block == nullptr) std::terminate();
  auto* header = new (block) ExceptionHeader{};
  ++state().live;
  return object_of(header);
}

void __cxa_free_exception(void* object) noexcept {
  ExceptionHeader* header = header_of(object);
  header->~ExceptionHeader();
  std::free(header);
  --state().live;
}

[[noreturn]] void __cxa_throw(void* object, std::type_info* type, Destructor destructor) {
  ExceptionHeader* header = header_of(object);
  header->type = static_cast<const TypeInfo*>(type);
  header->destructor = destructor;
  __builtin_wasm_throw(0, header);
}

// The personality routine: one phase, at the landing pad itself.
int _Unwind_CallPersonality(void* thrown) {
  constexpr int kHandlerFound = 6;
  constexpr int kContinueUnwind = 8;
  LandingPadContext& context = __wasm_lpad_context;
  context.selector = 0;
  auto* exception = static_cast<ExceptionHeader*>(thrown);
  const HandlerMatch match = find_handler(reinterpret_cast<const std::uint8_t*>(context.table),
                                          context.pad_index, *exception);
  if (match.selector == 0) return kContinueUnwind;
  context.selector = match.selector;
  exception->adjusted = match.adjusted;
  return kHandlerFound;
}

void* __cxa_get_exception_ptr(void* thrown) noexcept {
  return static_cast<ExceptionHeader*>(thrown)->adjusted;
}

void* __cxa_begin_catch(void* thrown) noexcept {
  auto* exception = static_cast<ExceptionHeader*>(thrown);
  RuntimeState& runtime = state();
  exception->handler_count =
      exception->handler_count < 0 ? -exception->handler_count + 1 : exception->handler_count + 1;
  if (exception != runtime.caught) {
    exception->next_caught = runtime.caught;
    runtime.caught = exception;
  }
  return exception->adjusted;
}

void __cxa_end_catch() {
  RuntimeState& runtime = state();
  ExceptionHeader* exception = runtime.caught;
  if (exception == nullptr) return;
  if (exception->handler_count < 0) {
    // Rethrown: it travels on, still alive.
    if (++exception->handler_count == 0) runtime.caught = exception->next_caught;
    return;
  }
  if (--exception->handler_count == 0) {
    runtime.caught = exception->next_caught;
    void* object = object_of(exception);
    if (exception->destructor != nullptr) exception->destructor(object);
    __cxa_free_exception(object);
  }
}

[[noreturn]] void __cxa_rethrow() {
  RuntimeState& runtime = state();
  ExceptionHeader* exception = runtime.caught;
  if (exception == nullptr) std::terminate();
  exception->handler_count = -exception->handler_count;
  __builtin_wasm_throw(0, exception);
}

void* __cxa_current_exception_type() noexcept {
  ExceptionHeader* exception = state().caught;
  return exception == nullptr ? nullptr : const_cast<TypeInfo*>(exception->type);
}

}  // extern "C"

// The tag of C++ exceptions: one i32, the thrown header's address.
__asm__(
    ".globl __cpp_exception\n"
    ".tagtype __cpp_exception i32\n"
    "__cpp_exception:\n");

namespace zant::host::web {

std::size_t live_exception_count() {
  return state().live;
}

}  // namespace zant::host::web
