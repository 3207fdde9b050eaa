/*
 * Keeps a grid of character codes with a zero-based cursor and turns it into pixels on request.
 * write() treats each byte as a control action or passes it to put(), which stores it and
 * advances; both a filled row and a line feed end in line_feed(), which scrolls on the last row.
 * So the cursor is back inside the grid after each byte.
 */
#include "host/web/text_screen.hpp"

#include <algorithm>

#include "pc/font.hpp"

namespace zant::host::web {

namespace {
constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kBlank = 0x20;
}  // namespace

void TextScreen::clear() {
  cells_.fill(kBlank);
  row_ = 0;
  column_ = 0;
}

void TextScreen::write(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto code = static_cast<std::uint8_t>(byte);
    switch (code) {
      case kBell:
        break;
      case kBackspace:
        // Moves without erasing, and stops at the row's start instead of going up a row.
        column_ = std::max(column_ - 1, 0);
        break;
      case kLineFeed:
        line_feed();
        break;
      case kCarriageReturn:
        column_ = 0;
        break;
      default:
        put(code);
        break;
    }
  }
}

void TextScreen::put(std::uint8_t code) {
  cells_[static_cast<std::size_t>(row_ * kTextColumns + column_)] = code;
  // Wraps at once: a code stored in column 79 leaves the cursor in column 0 of the next row, so a
  // line feed right after it goes down once more.
  if (++column_ == kTextColumns) {
    column_ = 0;
    line_feed();
  }
}

void TextScreen::line_feed() {
  if (row_ + 1 < kTextRows) {
    ++row_;
    return;
  }
  std::copy(cells_.begin() + kTextColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kTextColumns, cells_.end(), kBlank);
}

void TextScreen::draw(Raster& raster) const {
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const Glyph& glyph = glyph_of(at(row, column));
      for (int line = 0; line < kCellPx; ++line) {
        raster.set_eight_pixels(row * kCellPx + line, column,
                                glyph[static_cast<std::size_t>(line)]);
      }
    }
  }
}

}  // namespace zant::host::web
