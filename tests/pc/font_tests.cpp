/*
 * Compares glyph_of with a reference text file in the test data directory, where each entry is a
 * character code followed by its glyph's bytes, all in hexadecimal.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "pc/font.hpp"
#include "support/text_file.hpp"

namespace zant::testing {
namespace {

// Every one of the 256 glyphs equals the PC BIOS 8 x 8 character set.
TEST(Font, EveryGlyphEqualsTheReferenceCharacterSet) {
  const std::optional<std::string> text =
      read_text_file(std::string(ZANT_TEST_DATA_DIR) + "/pc-bios-8x8.txt");
  ASSERT_TRUE(text.has_value());
  std::istringstream reference(*text);
  std::string line;
  int glyphs_compared = 0;
  while (std::getline(reference, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    unsigned code = 0;
    fields >> std::hex >> code;
    Glyph expected{};
    for (auto& byte : expected) {
      unsigned value = 0;
      fields >> std::hex >> value;
      // A field missing from a short entry leaves value at 0, so that byte is compared as 0.
      byte = static_cast<std::uint8_t>(value);
    }
    EXPECT_EQ(glyph_of(static_cast<std::uint8_t>(code)), expected) << "code " << code;
    ++glyphs_compared;
  }
  // Without this count, a truncated reference would pass.
  EXPECT_EQ(glyphs_compared, 256);
}

}  // namespace
}  // namespace zant::testing
