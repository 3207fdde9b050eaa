// The PC's character set (code page 437) as Unicode: what each of the 256 character
// codes looks like in the font, codes below 32 and 127 taken as their graphic forms.
//
// Implements [x] code -> Unicode [x] Unicode -> code for 128 to 255 [x] UTF-8 out
// Pairs with CellReading (page -> text) and TerminalInputDecoder (typed text -> codes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zant::host {

// The Unicode character that looks like the glyph of a code. Code 0 is a blank.
char32_t unicode_of_cp437(std::uint8_t code);

// The code 128 to 255 whose character this is, if any: what the PC gives for a
// character typed by number (Alt and the keypad digits).
std::optional<std::uint8_t> cp437_high_code_of(char32_t character);

// The longest character in UTF-8, in bytes.
inline constexpr std::size_t kLongestUtf8 = 4;

// Writes a character's UTF-8 bytes from `to` on; how many there are (1 to 4).
std::size_t encode_utf8(char32_t c, char* to);

// Appends a character to `out` in UTF-8.
void append_utf8(std::string& out, char32_t c);

}  // namespace zant::host
