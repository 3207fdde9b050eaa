#include "host/run/x87_setup.hpp"

#include <cstdint>
#include <limits>

#if !(defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)))
#include <cfenv>
#endif

namespace zant::host {

namespace {

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))

// The x87 control word: exception masks in bits 0 to 5, precision control in bits 8
// and 9 (11: 64-bit significand), rounding control in bits 10 and 11 (00: nearest).
constexpr std::uint16_t kAllFaultsMasked = 0x003F;
constexpr std::uint16_t kPrecisionBits = 0x0300;
constexpr std::uint16_t kExtendedPrecision = 0x0300;
constexpr std::uint16_t kRoundingBits = 0x0C00;

std::uint16_t control_word() {
  std::uint16_t word = 0;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

void set_control_word(std::uint16_t word) {
  __asm__ volatile("fldcw %0" : : "m"(word));
}

bool set_up() {
  std::uint16_t word = control_word();
  word = static_cast<std::uint16_t>((word & ~(kPrecisionBits | kRoundingBits)) |
                                    kExtendedPrecision | kAllFaultsMasked);
  set_control_word(word);
  return (control_word() & (kPrecisionBits | kRoundingBits)) == kExtendedPrecision;
}

#else

bool set_up() {
  return std::fesetround(FE_TONEAREST) == 0;
}

#endif

}  // namespace

bool set_up_x87() {
  return std::numeric_limits<long double>::digits == 64 && set_up();
}

}  // namespace zant::host
