/*
 * Interprets a sixel image one command at a time. Reader hands out bytes and number lists;
 * decode_sixel keeps the drawing position, the selected colour and the top of the current band,
 * and its draw helper turns sixels into entries of out.pixels. Size and colour must both be set
 * before the first sixel. Any failure ends the decoding at once, leaving in `out` what was decoded
 * so far.
 */
#include "support/host/sixel_decoding.hpp"

namespace zant::host::testing {

namespace {

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool at_end() const { return at_ >= bytes_.size(); }
  // The zero returned at the end is neither a digit nor a command, so parsing stops there without
  // a separate check.
  char peek() const { return at_end() ? '\0' : bytes_[at_]; }
  char next() { return at_end() ? '\0' : bytes_[at_++]; }
  std::size_t offset() const { return at_; }

  // Digits (none is 0), then more ";"-separated numbers while a ";" follows.
  std::vector<int> numbers() {
    // The list is never empty, so values[0] always exists: "1;;3" gives 1, 0, 3, and no digits at
    // all give a single 0.
    std::vector<int> values{number()};
    while (peek() == ';') {
      ++at_;
      values.push_back(number());
    }
    return values;
  }

 private:
  int number() {
    int value = 0;
    while (peek() >= '0' && peek() <= '9') {
      // Keeps the value within int: the largest result is 99,999,999, and further digits are
      // consumed but dropped.
      if (value < 10'000'000)
        value = value * 10 + (next() - '0');
      else
        next();
    }
    return value;
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Always returns false, so a caller can report and leave in one statement. The offset is that of
// the next unread byte, just past the one that was refused.
bool fail(std::string& error, const Reader& reader, const std::string& what) {
  error = what + " at byte " + std::to_string(reader.offset());
  return false;
}

}  // namespace

bool decode_sixel(std::string_view bytes, DecodedSixel& out, std::string& error) {
  out = DecodedSixel{};
  Reader reader(bytes);
  if (reader.next() != '\x1b' || reader.next() != 'P') return fail(error, reader, "no DCS");
  out.parameters = reader.numbers();
  if (reader.next() != 'q') return fail(error, reader, "the DCS is not a sixel image");

  bool sized = false;
  int colour = -1;
  int x = 0;
  int band_top = 0;
  out.band_count = 1;
  const auto draw = [&](char sixel, int count) {
    if (!sized) return fail(error, reader, "a sixel before the raster attributes");
    if (colour < 0) return fail(error, reader, "a sixel before any colour was selected");
    // The six low bits are the pixels of one column, the lowest bit on top: 'A' gives 2, which
    // draws only the row band_top + 1.
    const int bits = sixel - '?';
    for (int i = 0; i < count; ++i, ++x) {
      for (int k = 0; k < 6; ++k) {
        // Clear bits are skipped before the bounds check, so the last band may reach below the
        // image. At height 200 the band at 198 has two real rows: 'B' (3) is accepted, 'C' (4) is
        // refused.
        if ((bits & (1 << k)) == 0) continue;
        const int y = band_top + k;
        if (x >= out.width_px || y >= out.height_px) {
          return fail(error, reader,
                      "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                          ") outside the declared size");
        }
        out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width_px) +
                   static_cast<std::size_t>(x)] = colour;
      }
    }
    return true;
  };

  for (;;) {
    // Tested before next(), so that running out of bytes is told apart from a real zero byte,
    // which is refused as unknown.
    if (reader.at_end()) return fail(error, reader, "no ST");
    const char command = reader.next();
    if (command >= '?' && command <= '~') {
      if (!draw(command, 1)) return false;
    } else if (command == '!') {
      const std::vector<int> count = reader.numbers();
      const char sixel = reader.next();
      if (count.size() != 1 || sixel < '?' || sixel > '~') {
        return fail(error, reader, "a repeat without one count and one sixel");
      }
      // "!5A" draws the same column five times; a count of 0 draws nothing.
      if (!draw(sixel, count[0])) return false;
    } else if (command == '"') {
      if (sized) return fail(error, reader, "raster attributes twice");
      const std::vector<int> values = reader.numbers();
      if (values.size() != 4) return fail(error, reader, "raster attributes not Pan;Pad;Ph;Pv");
      out.aspect_numerator = values[0];
      out.aspect_denominator = values[1];
      out.width_px = values[2];
      out.height_px = values[3];
      out.pixels.assign(
          static_cast<std::size_t>(out.width_px) * static_cast<std::size_t>(out.height_px), -1);
      sized = true;
    } else if (command == '#') {
      const std::vector<int> values = reader.numbers();
      // Five numbers define a register (number, 2 for RGB, three percentages) and also select it;
      // one number only selects.
      if (values.size() == 5) {
        if (values[1] != 2) return fail(error, reader, "a colour not in RGB");
        for (int i = 2; i < 5; ++i) {
          if (values[static_cast<std::size_t>(i)] > 100) {
            return fail(error, reader, "a colour component over 100 %");
          }
        }
        out.palette[values[0]] = {values[2], values[3], values[4]};
      } else if (values.size() != 1) {
        return fail(error, reader,
                    "a colour command with " + std::to_string(values.size()) + " parameters");
      }
      colour = values[0];
      if (!out.palette.contains(colour)) return fail(error, reader, "an undefined colour");
    } else if (command == '$') {
      // Returns to the left edge of the same band, so another colour can be drawn over it. The
      // selected colour stays, and a later pixel replaces an earlier one.
      x = 0;
    } else if (command == '-') {
      x = 0;
      band_top += 6;
      ++out.band_count;
    } else if (command == '\x1b') {
      if (reader.next() != '\\') return fail(error, reader, "ESC not followed by \\");
      if (!reader.at_end()) return fail(error, reader, "bytes after the ST");
      return true;
    } else {
      return fail(error, reader,
                  "unknown byte " + std::to_string(static_cast<unsigned char>(command)));
    }
  }
}

}  // namespace zant::host::testing
