// Texts and the temporary strings that services hand to one another.
//
// A service that makes a text (a date, a substring, a key) makes it as a temporary
// string: one of at most 20 slots, its bytes counted against a string space of fixed
// size. A service that receives a temporary string as an argument consumes it,
// releasing its slot before it returns. The module's constant texts are plain views
// and are never consumed.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "system/call_site.hpp"

namespace zant {

struct SystemServices;

// A text argument: a view of its bytes, and the slot of the temporary string that holds
// them (kNotTemporary for a constant text). The view stays valid until the slot is
// released.
struct Text {
  static constexpr int kNotTemporary = -1;
  std::string_view bytes{};
  int slot = kNotTemporary;

  constexpr Text() = default;
  // A constant text of the module.
  constexpr Text(std::string_view constant) : bytes(constant) {}  // NOLINT: implicit on purpose
  constexpr Text(const char* constant) : bytes(constant) {}       // NOLINT: implicit on purpose
  constexpr Text(std::string_view b, int s) : bytes(b), slot(s) {}
  bool is_temporary() const { return slot != kNotTemporary; }
};

// The data area of a run is at most 64 KB: the fixed data (the module's variables and
// constants, the services' state), a stack of 2046 bytes and the string space.
inline constexpr std::size_t kDataAreaBytes = 64 * 1024;
inline constexpr std::size_t kStackBytes = 2046;
inline constexpr std::size_t kFixedDataBytes = 1536;
inline constexpr std::size_t kStringSpaceBytes = kDataAreaBytes - kStackBytes - kFixedDataBytes;
inline constexpr int kMaxTemporaryStrings = 20;

class TemporaryStrings {
 public:
  // Makes a new temporary string holding a copy of `bytes`. Raises error 16 when 20
  // already exist and error 14 when the string space cannot hold it.
  Text make(SystemServices& run, CallSite site, std::string_view bytes);
  // Releases the slot of a temporary string; a constant text is left alone.
  void consume(const Text& text);
  // Releases every temporary string (after a failing statement).
  void release_all();

  int alive_count() const;
  std::size_t bytes_in_use() const { return bytes_in_use_; }

 private:
  std::array<std::string, kMaxTemporaryStrings> storage_{};
  std::array<bool, kMaxTemporaryStrings> alive_{};
  std::size_t bytes_in_use_ = 0;
};

}  // namespace zant
