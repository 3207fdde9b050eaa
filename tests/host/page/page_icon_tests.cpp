#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/page/page_geometry.hpp"
#include "host/page/page_icon.hpp"
#include "support/host/graphics_test_pages.hpp"

namespace zant::host {
namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr std::uint8_t kWhite = 255;

const Raster& calendar_page() {
  return testing::graphics_test_pages().front().raster;
}

// The page's grid, read from the page itself: the columns lit down most of the page
// (the frame's sides and the lines between the days) and the rows lit across most of
// it (the line under the header, between the weeks and at the bottom, whose left the
// prompt covers), each with the share of the page it is lit on, in percent.
struct PageGrid {
  std::vector<int> columns;
  std::vector<int> column_percents;
  std::vector<int> rows;
  std::vector<int> row_percents;
};

PageGrid grid_of(const Raster& page) {
  PageGrid grid;
  for (int x = 0; x < kScreenWidthPx; ++x) {
    int lit = 0;
    for (int y = 0; y < kScreenHeightPx; ++y) lit += page.pixel(x, y);
    if (lit * 8 >= kScreenHeightPx * 5) {
      grid.columns.push_back(x);
      grid.column_percents.push_back(lit * 100 / kScreenHeightPx);
    }
  }
  for (int y = 0; y < kScreenHeightPx; ++y) {
    int lit = 0;
    for (int x = 0; x < kScreenWidthPx; ++x) lit += page.pixel(x, y);
    if (lit * 8 >= kScreenWidthPx * 5) {
      grid.rows.push_back(y);
      grid.row_percents.push_back(lit * 100 / kScreenWidthPx);
    }
  }
  return grid;
}

struct IconGrid {
  std::vector<int> columns;  // icon columns of the page's vertical lines
  std::vector<int> rows;     // icon rows of its horizontal lines
};

// How many of the `count` icon pixels from `first` on that `white(i)` says are white.
template <typename White>
int white_count(int first, int count, White white) {
  int whites = 0;
  for (int i = first; i < first + count; ++i) whites += white(i) ? 1 : 0;
  return whites;
}

// The icon line (column or row) within a pixel of `at`, inside [first, first + count),
// with the most white pixels as `whites_of` counts them.
template <typename WhitesOf>
int whitest_near(int at, int first, int count, WhitesOf whites_of) {
  int best = at;
  for (int i = std::max(first, at - 1); i <= std::min(first + count - 1, at + 1); ++i) {
    if (whites_of(i) > whites_of(best)) best = i;
  }
  return best;
}

int white_down(const PageIcon& icon, PixelRect place, int x) {
  return white_count(place.y_px, place.height_px,
                     [&](int y) { return icon.at(x, y).grey == kWhite; });
}

int white_across(const PageIcon& icon, PixelRect place, int y) {
  return white_count(place.x_px, place.width_px,
                     [&](int x) { return icon.at(x, y).grey == kWhite; });
}

// The icon's line nearest each of the page's: the icon column (row) within a pixel of
// where the page's line lands that is white down (across) the most of the page.
IconGrid lines_in_icon(const PageIcon& icon, const PageGrid& grid, PixelRect place) {
  IconGrid found;
  for (const int column : grid.columns) {
    const int at = place.x_px + page_pixel_under_centre(column, kScreenWidthPx, place.width_px);
    found.columns.push_back(whitest_near(at, place.x_px, place.width_px,
                                         [&](int x) { return white_down(icon, place, x); }));
  }
  for (const int row : grid.rows) {
    const int at = place.y_px + page_pixel_under_centre(row, kScreenHeightPx, place.height_px);
    found.rows.push_back(whitest_near(at, place.y_px, place.height_px,
                                      [&](int y) { return white_across(icon, place, y); }));
  }
  return found;
}

// The page's grid is drawn, not averaged away: each of its lines is an unbroken white
// line of the icon (as unbroken as on the page: the prompt covers the bottom line's
// left), at every size. An icon scaled down from the page, its lines a grey share of
// each pixel (the 48-pixel icon that read as a grey strip), fails here.
TEST(PageIcon, DrawsEveryLineOfTheGridWhiteAtEverySize) {
  const Raster& page = calendar_page();
  const PageGrid grid = grid_of(page);
  ASSERT_EQ(grid.columns.size(), 8u) << "the frame's sides and six lines between the days";
  ASSERT_EQ(grid.rows.size(), 6u) << "under the header, between the weeks, at the bottom";
  for (const int size : kIconSizes) {
    const PageIcon icon = draw_page_icon(page, size);
    ASSERT_EQ(icon.size_px, size);
    ASSERT_EQ(icon.pixels.size(), static_cast<std::size_t>(size * size));
    const PixelRect place = page_rect_in_window({size, size}, PixelShape::tall);
    const IconGrid lines = lines_in_icon(icon, grid, place);
    for (std::size_t i = 0; i < grid.columns.size(); ++i) {
      const int white = white_down(icon, place, lines.columns[i]);
      EXPECT_GE(white * 100, (grid.column_percents[i] - 10) * place.height_px)
          << size << " pixels: page column " << grid.columns[i] << " at icon column "
          << lines.columns[i] << " is white on " << white << " of " << place.height_px;
    }
    for (std::size_t i = 0; i < grid.rows.size(); ++i) {
      const int white = white_across(icon, place, lines.rows[i]);
      EXPECT_GE(white * 100, (grid.row_percents[i] - 10) * place.width_px)
          << size << " pixels: page row " << grid.rows[i] << " at icon row " << lines.rows[i]
          << " is white on " << white << " of " << place.width_px;
    }
  }
}

// The 35 day cells stay apart: each has pixels of its own between its lines, none as
// bright as a line, and together they read black, the numbers grey spots in them; the
// five empty cells (before the 1st, after the 30th) are black throughout. A uniform
// grey, cells merged into their lines, texts drawn as white as the lines or lost
// altogether (from 48 pixels on, where a number has a pixel of its own) fail here.
TEST(PageIcon, KeepsTheDayCellsDistinctAndDarkWithTheirNumbersInThem) {
  const Raster& page = calendar_page();
  const PageGrid grid = grid_of(page);
  ASSERT_EQ(grid.rows.size(), 6u);
  for (const int size : kIconSizes) {
    const PageIcon icon = draw_page_icon(page, size);
    const PixelRect place = page_rect_in_window({size, size}, PixelShape::tall);
    const IconGrid lines = lines_in_icon(icon, grid, place);
    // The weeks: between each horizontal line and the next.
    const std::vector<int> week_tops(lines.rows.begin(), lines.rows.end() - 1);
    const std::vector<int> week_bottoms(lines.rows.begin() + 1, lines.rows.end());
    long long grey_sum = 0;
    int pixel_count = 0;
    for (std::size_t week = 0; week < week_tops.size(); ++week) {
      for (std::size_t day = 0; day + 1 < lines.columns.size(); ++day) {
        const std::string cell = std::to_string(size) + " pixels: week " +
                                 std::to_string(week + 1) + ", day " + std::to_string(day + 1);
        int inside = 0;
        int brightest = 0;
        for (int y = week_tops[week] + 1; y < week_bottoms[week]; ++y) {
          for (int x = lines.columns[day] + 1; x < lines.columns[day + 1]; ++x) {
            const int grey = icon.at(x, y).grey;
            ++inside;
            brightest = std::max(brightest, grey);
            grey_sum += grey;
          }
        }
        pixel_count += inside;
        ASSERT_GT(inside, 0) << cell << ": no pixel between its lines";
        EXPECT_LE(brightest, kIconTextGreyMax) << cell << ": as bright as a line";
        const bool empty = (week == 0 && day < 2) || (week == 4 && day >= 4);
        if (empty) {
          EXPECT_EQ(brightest, 0) << cell << " holds nothing, but is not black";
        } else if (size >= 48) {
          EXPECT_GE(brightest, 48) << cell << ": its number is not seen";
        }
      }
    }
    EXPECT_LT(grey_sum / pixel_count, 48) << size << " pixels: the cells do not read black";
  }
}

// The page at 4:3 in the square's middle, opaque; the bars above and below
// transparent, so that the desktop's background shows there.
TEST(PageIcon, IsOpaqueWhereThePageIsAndTransparentAboveAndBelow) {
  for (const int size : kIconSizes) {
    const PageIcon icon = draw_page_icon(calendar_page(), size);
    const PixelRect place = page_rect_in_window({size, size}, PixelShape::tall);
    ASSERT_GT(place.y_px, 0);
    for (int y = 0; y < size; ++y) {
      const bool page_row = y >= place.y_px && y < place.y_px + place.height_px;
      for (int x = 0; x < size; ++x) {
        ASSERT_EQ(icon.at(x, y).alpha, page_row ? 255 : 0)
            << size << ": (" << x << ", " << y << ")";
      }
    }
  }
}

}  // namespace
}  // namespace zant::host
