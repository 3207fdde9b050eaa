/*
 * Builds the fixed pages and image fits that encoder tests loop over, and words a fit for failure
 * messages. Patterned pages come from a colour function evaluated at each pixel; the calendar page
 * comes from running the Calendar on a fake platform and taking the raster it showed. The pages
 * are built once, on the first call, and shared by reference afterwards, while the fits are
 * computed anew on each call.
 */
#include "support/host/graphics_test_pages.hpp"

#include <random>

#include "support/run_program.hpp"

namespace zant::host::testing {

namespace {

template <typename Colour>
Raster page_of(Colour colour) {
  Raster raster{};
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) raster.set_pixel(x, y, colour(x, y));
  }
  return raster;
}

Raster calendar_page() {
  zant::testing::FakePlatform fake;
  fake.set_dates({CalendarDate{2009, 9, 22}});
  fake.type('a', 0x1E);
  zant::testing::run_calendar(fake);
  // A run that showed no raster yields an all-zero page here, not a failure.
  return fake.shown_raster.value_or(Raster{});
}

}  // namespace

const std::vector<NamedPage>& graphics_test_pages() {
  static const std::vector<NamedPage> pages = [] {
    // The fixed seed makes the noise the same on each run, since the standard defines the output
    // of mt19937. One number is drawn per pixel in row order, so changing the loops of page_of
    // changes this page.
    std::mt19937 random(20090922);
    std::vector<NamedPage> all;
    all.push_back({"the calendar page", calendar_page()});
    all.push_back({"alternating columns", page_of([](int x, int) { return x % 2; })});
    all.push_back({"alternating rows", page_of([](int, int y) { return y % 2; })});
    all.push_back({"checkerboard", page_of([](int x, int y) { return (x + y) % 2; })});
    all.push_back({"last row and last column only", page_of([](int x, int y) {
                     return x == kScreenWidthPx - 1 || y == kScreenHeightPx - 1 ? 1 : 0;
                   })});
    all.push_back({"all white", page_of([](int, int) { return 1; })});
    all.push_back({"all black", Raster{}});
    all.push_back({"noise", page_of([&](int, int) { return static_cast<int>(random() & 1u); })});
    return all;
  }();
  return pages;
}

std::vector<GraphicsFit> graphics_test_fits() {
  std::vector<GraphicsFit> fits;
  const PixelSize areas[] = {{640, 480}, {1280, 960}, {640, 203},
                             {640, 479}, {640, 200},  {641, 301}};
  // The result is dereferenced unchecked, so each area listed must be one that yields a fit.
  for (const PixelSize area : areas) fits.push_back(*fit_page_graphics(area, PixelShape::tall));
  for (const PixelSize area : {PixelSize{640, 200}, PixelSize{1920, 600}, PixelSize{800, 504}}) {
    fits.push_back(*fit_page_graphics(area, PixelShape::square));
  }
  return fits;
}

std::string describe(const GraphicsFit& fit) {
  return std::to_string(fit.image.width_px) + "x" + std::to_string(fit.image.height_px) +
         " at scale " + std::to_string(fit.scale) + ", offset (" + std::to_string(fit.image.x_px) +
         ", " + std::to_string(fit.image.y_px) + ")";
}

}  // namespace zant::host::testing
