// How it works: the page is widened and heightened into packed rows (each byte through a
// table of what it becomes at the scale; an image row that shows the same page row as
// the one above it is a copy of it), made a PNG by the snapshot's writer at its quickest
// (the repeated rows filtered to zeros, runs of one byte compressed), base64-encoded,
// and cut into chunks. Every chunk but the first
// carries only "m" and "q", as the protocol asks of continuation chunks.
#include "host/vt/kitty_image.hpp"

#include <algorithm>
#include <span>
#include <string_view>

#include "host/page/png_writer.hpp"

namespace zant::host {

namespace {

std::string base64(std::span<const std::uint8_t> bytes) {
  static constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    const std::uint32_t group =
        (std::uint32_t{bytes[at]} << 16) | (std::uint32_t{bytes[at + 1]} << 8) | bytes[at + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kDigits[(group >> shift) & 63u]);
  }
  const std::size_t left = bytes.size() - at;
  if (left > 0) {
    std::uint32_t group = std::uint32_t{bytes[at]} << 16;
    if (left == 2) group |= std::uint32_t{bytes[at + 1]} << 8;
    out.push_back(kDigits[(group >> 18) & 63u]);
    out.push_back(kDigits[(group >> 12) & 63u]);
    out.push_back(left == 2 ? kDigits[(group >> 6) & 63u] : '=');
    out.push_back('=');
  }
  return out;
}

void put_chunk(std::string& out, std::string_view keys, std::string_view payload) {
  out += "\x1b_G";
  out += keys;
  if (!payload.empty()) {
    out += ';';
    out += payload;
  }
  out += "\x1b\\";
}

// What each byte of a page row becomes when every pixel is widened `scale` times:
// `scale` bytes, the leftmost first.
std::vector<std::uint8_t> widened_bytes(int scale) {
  const auto width = static_cast<std::size_t>(scale);
  std::vector<std::uint8_t> table(256 * width, 0);
  for (std::size_t byte = 0; byte < 256; ++byte) {
    std::uint8_t* const out = table.data() + byte * width;
    std::size_t bit_at = 0;
    for (int bit = 7; bit >= 0; --bit) {
      const bool white = ((byte >> bit) & 1u) != 0;
      for (std::size_t copy = 0; copy < width; ++copy, ++bit_at) {
        if (white) out[bit_at / 8] |= static_cast<std::uint8_t>(0x80u >> (bit_at % 8));
      }
    }
  }
  return table;
}

// One page row widened into `out` (80 * scale bytes) through the table of its scale.
void widen_row(std::span<const std::uint8_t, Raster::kBytesPerRow> row,
               std::span<const std::uint8_t> table, std::size_t scale,
               std::span<std::uint8_t> out) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    std::copy_n(table.data() + std::size_t{row[i]} * scale, scale, out.data() + i * scale);
  }
}

}  // namespace

std::vector<std::uint8_t> scaled_page_rows(const Raster& page, const GraphicsFit& fit) {
  const std::size_t row_bytes = static_cast<std::size_t>(Raster::kBytesPerRow * fit.scale);
  const int height = fit.image.height_px;
  std::vector<std::uint8_t> rows(row_bytes * static_cast<std::size_t>(height));
  const std::vector<std::uint8_t> table = widened_bytes(fit.scale);
  int widened = -1;  // the page row that the last image row shows
  for (int y = 0; y < height; ++y) {
    const auto out =
        std::span<std::uint8_t>(rows).subspan(static_cast<std::size_t>(y) * row_bytes, row_bytes);
    const int page_row = page_row_shown_at(y, height);
    if (page_row == widened) {
      std::copy_n(out.data() - row_bytes, row_bytes, out.data());
    } else {
      widen_row(page.row(page_row), table, static_cast<std::size_t>(fit.scale), out);
      widened = page_row;
    }
  }
  return rows;
}

std::string kitty_show_page(const Raster& page, const GraphicsFit& fit,
                            const KittyPlacement& placement) {
  const std::vector<std::uint8_t> png =
      encode_two_colour_png(fit.image.width_px, fit.image.height_px,
                            static_cast<std::size_t>(Raster::kBytesPerRow * fit.scale),
                            scaled_page_rows(page, fit), PngEffort::quickest);
  if (png.empty()) return {};
  std::string keys = "a=T,f=100,i=" + std::to_string(placement.image_id) +
                     ",p=" + std::to_string(placement.placement_id) + ",q=2,C=1";
  if (placement.cell_x_offset_px > 0) keys += ",X=" + std::to_string(placement.cell_x_offset_px);
  if (placement.cell_y_offset_px > 0) keys += ",Y=" + std::to_string(placement.cell_y_offset_px);
  return kitty_chunks(keys, base64(png));
}

std::string kitty_chunks(std::string_view keys, std::string_view payload) {
  std::string out;
  out.reserve(payload.size() + payload.size() / kKittyChunkBytes * 32 + keys.size() + 16);
  for (std::size_t at = 0; at < payload.size(); at += kKittyChunkBytes) {
    const bool last = at + kKittyChunkBytes >= payload.size();
    const std::string_view part = payload.substr(at, kKittyChunkBytes);
    if (at == 0) {
      put_chunk(out, last ? std::string(keys) : std::string(keys) + ",m=1", part);
    } else {
      put_chunk(out, last ? "m=0,q=2" : "m=1,q=2", part);
    }
  }
  return out;
}

std::string kitty_delete_image(std::uint32_t image_id) {
  std::string out;
  put_chunk(out, "a=d,d=I,i=" + std::to_string(image_id) + ",q=2", "");
  return out;
}

std::string kitty_support_query(std::uint32_t image_id) {
  std::string out;
  put_chunk(out, "i=" + std::to_string(image_id) + ",s=1,v=1,a=q,t=d,f=24", "AAAA");
  return out;
}

}  // namespace zant::host
