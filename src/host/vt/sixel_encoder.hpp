// Encodes the page as one sixel image for the terminals that draw them (xterm -ti vt340,
// mlterm, foot, WezTerm, Windows Terminal).
//
// The image is `fit.image.width_px` x `fit.image.height_px`, each page pixel drawn as
// the rectangle the fit gives it (with the fit's offset before it, for SixelOrigin::area).
// What it writes:
//   ESC P 7 ; 1 ; 0 q          pixel aspect 1:1; pixels not drawn are left alone
//   " 1 ; 1 ; W ; H            raster attributes: 1:1 again, and the image's size
//   #0;2;0;0;0 #1;2;100;100;100  colour 0 black, colour 1 bright white, exactly
//   the bands of six rows, each filled with colour 0 ("#0!255~..."), then "$" and
//   colour 1 drawn over it ("#1 ..." with "!n" repeats), "-" between bands
//   ESC \                       the end
// Every pixel of the image is drawn, black ones too, so that black comes out black
// whatever the terminal's background and whatever was on the screen before; unless the
// caller knows the screen under the image is black already (SixelBlack::left), since
// terminals draw an image the quicker the fewer pixels it draws. No pixel is drawn below
// row H, also when H is not a multiple of six. Nothing else is written: the
// caller sets or resets DECSDM, places the cursor, and deals with where the terminal
// leaves the cursor afterwards.
//
// Implements [x] page -> sixel bytes (pure) [ ] writing them to a terminal
// Pairs with fit_page_graphics, and with the terminal display that writes the bytes.
#pragma once

#include <cstdint>
#include <string>

#include "host/page/graphics_fit.hpp"
#include "pc/raster.hpp"

namespace zant::host {

// Where the terminal puts the image's top-left pixel, which depends on DECSDM (private
// mode 80, sixel display mode).
enum class SixelOrigin : std::uint8_t {
  // At the cursor cell's top-left (DECSDM reset, the terminals' default). The image is
  // the fit's size; moving the cursor to the offset (in whole cells) is the caller's.
  cursor,
  // At the text area's top-left, the cursor not moved, nothing scrolled (DECSDM set).
  // The image carries the fit's offset as undrawn pixels left of and above the page,
  // which keep what the screen showed there.
  area,
};

// What the image does with the page's black pixels.
enum class SixelBlack : std::uint8_t {
  drawn,  // drawn in colour 0: black whatever the screen shows there
  left,   // left undrawn, for a screen cleared to a background of exact black
};

std::string encode_sixel(const Raster& page, const GraphicsFit& fit,
                         SixelOrigin origin = SixelOrigin::cursor,
                         SixelBlack black = SixelBlack::drawn);

}  // namespace zant::host
