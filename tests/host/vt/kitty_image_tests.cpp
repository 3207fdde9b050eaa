#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/vt/kitty_image.hpp"
#include "host/vt/page_placement.hpp"
#include "support/host/graphics_test_pages.hpp"
#include "support/host/png_decoding.hpp"

namespace zant::host {
namespace {

struct Chunk {
  std::map<std::string, std::string> keys;
  std::string payload;
};

// Splits the bytes into "ESC _ G keys ; payload ESC \" commands; false when anything
// else is found between or around them.
bool split_chunks(const std::string& bytes, std::vector<Chunk>& chunks) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.compare(at, 3, "\x1b_G") != 0) return false;
    const std::size_t end = bytes.find("\x1b\\", at);
    if (end == std::string::npos) return false;
    const std::string body = bytes.substr(at + 3, end - at - 3);
    const std::size_t semicolon = body.find(';');
    Chunk chunk;
    const std::string keys = body.substr(0, semicolon);
    if (semicolon != std::string::npos) chunk.payload = body.substr(semicolon + 1);
    std::size_t key_at = 0;
    while (key_at < keys.size()) {
      const std::size_t comma = std::min(keys.find(',', key_at), keys.size());
      const std::string key = keys.substr(key_at, comma - key_at);
      const std::size_t equals = key.find('=');
      if (equals == std::string::npos) return false;
      chunk.keys[key.substr(0, equals)] = key.substr(equals + 1);
      key_at = comma + 1;
    }
    chunks.push_back(chunk);
    at = end + 2;
  }
  return true;
}

// Standard base64 with padding; false on any other character.
bool decode_base64(const std::string& text, std::vector<std::uint8_t>& out) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.size() % 4 != 0) return false;
  for (std::size_t at = 0; at < text.size(); at += 4) {
    std::uint32_t group = 0;
    int padding = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const char ch = text[at + i];
      std::size_t value = 0;
      if (ch == '=' && at + 4 == text.size() && i >= 2) {
        ++padding;
      } else if (padding > 0 || (value = digits.find(ch)) == std::string::npos) {
        return false;
      }
      group = (group << 6) | static_cast<std::uint32_t>(value);
    }
    out.push_back(static_cast<std::uint8_t>(group >> 16));
    if (padding < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
    if (padding < 1) out.push_back(static_cast<std::uint8_t>(group));
  }
  return true;
}

// The chunks as the protocol asks: the first with every key, the others with m and q
// only, every payload at most 4096 bytes and, but the last, a whole number of base64
// groups; m=1 on all but the last.
::testing::AssertionResult chunked_as_the_protocol_asks(const std::vector<Chunk>& chunks) {
  if (chunks.empty()) return ::testing::AssertionFailure() << "no chunk";
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const Chunk& chunk = chunks[i];
    const bool last = i + 1 == chunks.size();
    if (chunk.payload.size() > kKittyChunkBytes || (!last && chunk.payload.size() % 4 != 0)) {
      return ::testing::AssertionFailure() << "chunk " << i << " carries " << chunk.payload.size();
    }
    const auto m = chunk.keys.find("m");
    const std::string more = m == chunk.keys.end() ? "0" : m->second;
    if (more != (last ? "0" : "1")) {
      return ::testing::AssertionFailure() << "chunk " << i << " has m=" << more;
    }
    if (i > 0) {
      for (const auto& [key, value] : chunk.keys) {
        if (key != "m" && key != "q") {
          return ::testing::AssertionFailure() << "continuation chunk " << i << " has " << key;
        }
      }
    }
    if (chunk.keys.count("q") == 0 || chunk.keys.at("q") != "2") {
      return ::testing::AssertionFailure() << "chunk " << i << " is not quiet";
    }
  }
  return ::testing::AssertionSuccess();
}

// Joins and decodes the image, and names the first pixel that is not the page pixel
// the fit gives it.
::testing::AssertionResult shows_the_page(const std::vector<Chunk>& chunks, const Raster& page,
                                          const GraphicsFit& fit) {
  std::string joined;
  for (const Chunk& chunk : chunks) joined += chunk.payload;
  std::vector<std::uint8_t> png;
  if (!decode_base64(joined, png)) return ::testing::AssertionFailure() << "not base64";
  testing::DecodedPng decoded;
  if (!testing::decode_png(png, decoded)) return ::testing::AssertionFailure() << "not a PNG";
  if (static_cast<int>(decoded.width) != fit.image.width_px ||
      static_cast<int>(decoded.height) != fit.image.height_px || decoded.bit_depth != 1 ||
      decoded.colour_type != testing::kPngGrey) {
    return ::testing::AssertionFailure() << "a " << decoded.width << "x" << decoded.height
                                         << " PNG of depth " << decoded.bit_depth;
  }
  const std::size_t row_bytes = decoded.rows.size() / decoded.height;
  for (int y = 0; y < fit.image.height_px; ++y) {
    for (int x = 0; x < fit.image.width_px; ++x) {
      const std::uint8_t byte =
          decoded.rows[static_cast<std::size_t>(y) * row_bytes + static_cast<std::size_t>(x / 8)];
      const int pixel = (byte >> (7 - x % 8)) & 1;
      const int expected = testing::expected_image_pixel(page, fit, x, y);
      if (pixel != expected) {
        return ::testing::AssertionFailure() << "image pixel (" << x << ", " << y << ") is "
                                             << pixel << ", the page's is " << expected;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Every test page at every fit, parsed back. A wrong writer cuts a chunk inside a
// base64 group or past 4096 bytes, leaves m=1 on the last chunk (the terminal waits
// for more), repeats the keys in continuation chunks, or scales the page otherwise than
// the fit says.
TEST(KittyImage, EveryPixelIsThePagePixelTheFitGivesIt) {
  for (const GraphicsFit& fit : testing::graphics_test_fits()) {
    for (const testing::NamedPage& page : testing::graphics_test_pages()) {
      std::vector<Chunk> chunks;
      ASSERT_TRUE(split_chunks(kitty_show_page(page.raster, fit), chunks))
          << page.name << " at " << testing::describe(fit);
      EXPECT_TRUE(chunked_as_the_protocol_asks(chunks))
          << page.name << " at " << testing::describe(fit);
      EXPECT_TRUE(shows_the_page(chunks, page.raster, fit))
          << page.name << " at " << testing::describe(fit);
    }
  }
}

// The noise page cannot be compressed much, so it needs many chunks; the calendar page
// at 640 x 480 fits in one. Both are chunked right (checked above); here their number is.
TEST(KittyImage, ALargeImageGoesInSeveralChunksASmallOneInOne) {
  std::vector<Chunk> noise;
  ASSERT_TRUE(split_chunks(kitty_show_page(testing::graphics_test_pages().back().raster,
                                           *fit_page_graphics({1280, 960}, PixelShape::tall)),
                           noise));
  EXPECT_GT(noise.size(), 4u);
  std::vector<Chunk> calendar;
  ASSERT_TRUE(split_chunks(kitty_show_page(testing::graphics_test_pages()[0].raster,
                                           *fit_page_graphics({640, 480}, PixelShape::tall)),
                           calendar));
  EXPECT_EQ(calendar.size(), 1u);
  EXPECT_EQ(calendar[0].keys.count("m"), 0u) << "a single chunk needs no m";
}

// Payloads around the chunk size, whole multiples of it among them: the last chunk ends
// with m=0 (or has no m when it is the only one) and the chunks put together are the
// payload. A wrong writer takes a chunk that ends exactly at the payload's end for one
// with more to come, and the terminal waits for the rest of the image for ever.
TEST(KittyImage, APayloadOfWholeChunksEndsWithTheLastOne) {
  const struct {
    std::size_t payload_bytes;
    std::size_t chunks;
  } cases[] = {{4, 1}, {4092, 1}, {4096, 1}, {4100, 2}, {8192, 2}, {8196, 3}, {3 * 4096, 3}};
  for (const auto& c : cases) {
    std::string payload;
    for (std::size_t i = 0; i < c.payload_bytes; ++i) payload.push_back("ABCD"[i % 4]);
    std::vector<Chunk> chunks;
    ASSERT_TRUE(split_chunks(kitty_chunks("a=T,q=2", payload), chunks)) << c.payload_bytes;
    ASSERT_EQ(chunks.size(), c.chunks) << c.payload_bytes;
    EXPECT_TRUE(chunked_as_the_protocol_asks(chunks)) << c.payload_bytes;
    EXPECT_EQ(chunks.back().keys.count("m"), c.chunks == 1 ? 0u : 1u) << c.payload_bytes;
    std::string joined;
    for (const Chunk& chunk : chunks) joined += chunk.payload;
    EXPECT_EQ(joined, payload) << c.payload_bytes;
  }
}

// A terminal that reports 10000 x 10000 cells of 65535 x 65535 pixels gets an image no
// larger than an 8K screen, and the bytes sent stay few. A wrong writer builds a PNG of
// the whole area: 65280 x 48960 pixels, a gigabyte of memory at its peak.
TEST(KittyImage, AHugeTextAreaGetsABoundedImage) {
  const WindowSize window{10000, 10000, 0, 0};
  const auto placement =
      place_page(PixelProtocol::kitty, window, {65535, 65535}, {}, PixelShape::tall);
  ASSERT_TRUE(placement.has_value());
  EXPECT_EQ(placement->encoded.image.width_px, 5760);
  EXPECT_EQ(placement->encoded.image.height_px, 4320);
  const std::string bytes = kitty_show_page(testing::graphics_test_pages()[0].raster,
                                            placement->encoded, KittyPlacement{});
  std::vector<Chunk> chunks;
  ASSERT_TRUE(split_chunks(bytes, chunks));
  EXPECT_TRUE(shows_the_page(chunks, testing::graphics_test_pages()[0].raster, placement->encoded));
  EXPECT_LT(bytes.size(), std::size_t{1} << 20);
}

// The first chunk transmits and places with the fixed ids, quietly, without moving the
// cursor; a redraw with the same ids replaces the image. A wrong writer forgets the
// ids (every redraw stacks a new image), or lets the cursor move (the screen scrolls
// when the page reaches the last line).
TEST(KittyImage, TransmitsAndPlacesWithFixedIdsQuietlyWithoutMovingTheCursor) {
  const GraphicsFit fit = *fit_page_graphics({640, 480}, PixelShape::tall);
  std::vector<Chunk> chunks;
  ASSERT_TRUE(split_chunks(kitty_show_page(Raster{}, fit), chunks));
  const std::map<std::string, std::string> expected{{"a", "T"}, {"f", "100"}, {"i", "2009"},
                                                    {"p", "1"}, {"q", "2"},   {"C", "1"}};
  EXPECT_EQ(chunks[0].keys, expected);

  std::vector<Chunk> moved;
  ASSERT_TRUE(split_chunks(kitty_show_page(Raster{}, fit, KittyPlacement{7, 3, 5, 9}), moved));
  EXPECT_EQ(moved[0].keys.at("i"), "7");
  EXPECT_EQ(moved[0].keys.at("p"), "3");
  EXPECT_EQ(moved[0].keys.at("X"), "5");
  EXPECT_EQ(moved[0].keys.at("Y"), "9");
}

TEST(KittyImage, DeletesTheImageAndAsksTheStandardQuery) {
  EXPECT_EQ(kitty_delete_image(), "\x1b_Ga=d,d=I,i=2009,q=2\x1b\\");
  EXPECT_EQ(kitty_support_query(31), "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\");
  EXPECT_EQ(kitty_support_query(), "\x1b_Gi=2009,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\");
}

}  // namespace
}  // namespace zant::host
