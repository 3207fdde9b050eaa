// How it works: the PNG signature, then three chunks. IHDR names the size, depth 1 and
// colour type 0 (grey); IDAT holds the rows, each after a filter byte 0 (none), as one
// zlib stream; IEND closes the file. Every chunk carries the CRC-32 of its type and data,
// which zlib computes. zlib is called through its table (zlib_functions.hpp), linked or
// opened at the first PNG.
#include "host/page/png_writer.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/page/zlib_functions.hpp"

namespace zant::host {

namespace {

void append_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

void append_chunk(const ZlibFunctions& zlib, std::vector<std::uint8_t>& out, std::string_view type,
                  std::span<const std::uint8_t> data) {
  append_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t type_at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const auto checked = std::span<const std::uint8_t>(out).subspan(type_at);
  uLong crc = zlib.crc32(0L, Z_NULL, 0);
  crc = zlib.crc32(crc, checked.data(), static_cast<uInt>(checked.size()));
  append_u32(out, static_cast<std::uint32_t>(crc));
}

// `data` as one zlib stream. The quickest effort looks only for runs of one byte
// (Z_RLE), which is what a scaled page is once its repeated rows are filtered to zeros.
bool deflate_all(const ZlibFunctions& zlib, std::span<const std::uint8_t> data, PngEffort effort,
                 std::vector<std::uint8_t>& out) {
  z_stream stream{};
  const bool smallest = effort == PngEffort::smallest;
  // deflateInit2, whose macro calls the library's deflateInit2_ with the version and the
  // stream's size that the program was compiled with.
  if (zlib.deflate_init2(&stream, smallest ? Z_BEST_COMPRESSION : Z_BEST_SPEED, Z_DEFLATED, 15, 8,
                         smallest ? Z_DEFAULT_STRATEGY : Z_RLE, ZLIB_VERSION,
                         static_cast<int>(sizeof(z_stream))) != Z_OK) {
    return false;
  }
  out.resize(zlib.deflate_bound(&stream, static_cast<uLong>(data.size())));
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = zlib.deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  (void)zlib.deflate_end(&stream);
  return result == Z_STREAM_END;
}

// The file of `height_px` rows of `packed` bytes each, `row_bytes` apart in `rows`, with
// the given depth and colour type.
std::vector<std::uint8_t> encode_rows(int width_px, int height_px, std::uint8_t depth,
                                      std::uint8_t colour_type, std::size_t packed,
                                      std::size_t row_bytes, std::span<const std::uint8_t> rows,
                                      PngEffort effort = PngEffort::smallest) {
  const ZlibAccess& access = zlib_functions();
  if (!access.functions) return {};
  const ZlibFunctions& zlib = *access.functions;
  std::vector<std::uint8_t> filtered;
  filtered.reserve((packed + 1) * static_cast<std::size_t>(height_px));
  for (std::size_t y = 0; y < static_cast<std::size_t>(height_px); ++y) {
    const auto row = rows.subspan(y * row_bytes, packed);
    if (y > 0 && std::equal(row.begin(), row.end(), rows.subspan((y - 1) * row_bytes).begin())) {
      // A row like the one above, as the page's rows repeat when it is scaled: filter
      // "up" makes it zeros, which cost zlib nearly nothing.
      filtered.push_back(2);
      filtered.insert(filtered.end(), packed, std::uint8_t{0});
    } else {
      filtered.push_back(0);  // filter: none
      filtered.insert(filtered.end(), row.begin(), row.end());
    }
  }
  std::vector<std::uint8_t> compressed;
  if (!deflate_all(zlib, filtered, effort, compressed)) return {};

  std::vector<std::uint8_t> header;
  append_u32(header, static_cast<std::uint32_t>(width_px));
  append_u32(header, static_cast<std::uint32_t>(height_px));
  // Depth, colour type, deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {depth, colour_type, 0, 0, 0});

  constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());
  append_chunk(zlib, out, "IHDR", header);
  append_chunk(zlib, out, "IDAT", compressed);
  append_chunk(zlib, out, "IEND", {});
  return out;
}

constexpr std::uint8_t kGrey = 0;
constexpr std::uint8_t kGreyAlpha = 4;

}  // namespace

std::vector<std::uint8_t> encode_two_colour_png(int width_px, int height_px, std::size_t row_bytes,
                                                std::span<const std::uint8_t> rows,
                                                PngEffort effort) {
  if (width_px <= 0 || height_px <= 0 || row_bytes < (static_cast<std::size_t>(width_px) + 7) / 8 ||
      rows.size() < row_bytes * static_cast<std::size_t>(height_px)) {
    return {};
  }
  const std::size_t packed = (static_cast<std::size_t>(width_px) + 7) / 8;
  return encode_rows(width_px, height_px, 1, kGrey, packed, row_bytes, rows, effort);
}

std::vector<std::uint8_t> encode_grey_alpha_png(int width_px, int height_px,
                                                std::span<const std::uint8_t> pixels) {
  const std::size_t row_bytes = 2 * static_cast<std::size_t>(std::max(width_px, 0));
  if (width_px <= 0 || height_px <= 0 ||
      pixels.size() < row_bytes * static_cast<std::size_t>(height_px)) {
    return {};
  }
  return encode_rows(width_px, height_px, 8, kGreyAlpha, row_bytes, row_bytes, pixels);
}

std::string png_encoder_failure() {
  const ZlibAccess& access = zlib_functions();
  return access.functions ? "the PNG encoder failed" : access.why_not;
}

std::vector<std::uint8_t> encode_png(const Raster& raster) {
  return encode_two_colour_png(kScreenWidthPx, kScreenHeightPx, Raster::kBytesPerRow,
                               raster.bytes());
}

}  // namespace zant::host
