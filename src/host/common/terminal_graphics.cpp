#include "host/common/terminal_graphics.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "host/common/kitty_image.hpp"

namespace zant::host {

namespace {

std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t\r\n", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(line.find_first_of(" \t\r\n", start), line.size());
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

std::optional<int> number_of(std::string_view word) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// tmux 3.3 writes a flag option as 1 or 0; later ones may name a choice (on, all).
std::optional<bool> switch_of(std::string_view word) {
  if (word == "1" || word == "on" || word == "all") return true;
  if (word == "0" || word == "off") return false;
  return std::nullopt;
}

}  // namespace

std::string graphics_question() {
  return kitty_support_query() + "\x1b[?2;4;0S\x1b[14t\x1b]11;?\x1b\\\x1b[c";
}

std::optional<PixelProtocol> choose_pixel_protocol(GraphicsChoice choice,
                                                   const TerminalAnswers& answers) {
  switch (choice) {
    case GraphicsChoice::sixel:
      return PixelProtocol::sixel;
    case GraphicsChoice::kitty:
      return PixelProtocol::kitty;
    case GraphicsChoice::cells:
      return std::nullopt;
    case GraphicsChoice::automatic:
      break;
  }
  if (answers.kitty_graphics && answers.kitty_graphics->ok) return PixelProtocol::kitty;
  if (answers.sixel()) return PixelProtocol::sixel;
  return std::nullopt;
}

std::optional<PixelSize> cell_size_of(const WindowSize& window,
                                      const std::optional<PixelSize>& answered_text_area) {
  if (window.rows <= 0 || window.columns <= 0) return std::nullopt;
  PixelSize pixels{window.width_px, window.height_px};
  if ((pixels.width_px <= 0 || pixels.height_px <= 0) && answered_text_area) {
    pixels = *answered_text_area;
  }
  const PixelSize cell{pixels.width_px / window.columns, pixels.height_px / window.rows};
  if (cell.width_px <= 0 || cell.height_px <= 0) return std::nullopt;
  return cell;
}

PixelSize text_area_of(const WindowSize& window, PixelSize cell) {
  return {std::max(window.columns, 0) * cell.width_px, std::max(window.rows, 0) * cell.height_px};
}

namespace {

PixelSize smaller(PixelSize a, PixelSize b) {
  return {std::min(a.width_px, b.width_px), std::min(a.height_px, b.height_px)};
}

// The largest page for `room`, centred in `text` (whose top-left is the room's) or, with
// `lowest_bottom_px`, no lower than that.
std::optional<GraphicsFit> centred_fit(PixelSize room, PixelSize text, PixelShape shape,
                                       std::optional<int> lowest_bottom_px = std::nullopt) {
  std::optional<GraphicsFit> fit = fit_page_graphics(room, shape);
  if (!fit) return std::nullopt;
  fit->image.x_px = (text.width_px - fit->image.width_px) / 2;
  fit->image.y_px = (text.height_px - fit->image.height_px) / 2;
  if (lowest_bottom_px) {
    fit->image.y_px = std::min(fit->image.y_px, *lowest_bottom_px - fit->image.height_px);
  }
  return fit;
}

// Drawn from the cell that holds the fit's top-left, the rest of the offset in the image.
PagePlacement from_cell(const GraphicsFit& fit, PixelSize cell, CellOffset origin) {
  PagePlacement placement{.fit = fit,
                          .cell = {origin.rows + fit.image.y_px / cell.height_px,
                                   origin.columns + fit.image.x_px / cell.width_px},
                          .image = fit};
  placement.image.image.x_px = fit.image.x_px % cell.width_px;
  placement.image.image.y_px = fit.image.y_px % cell.height_px;
  return placement;
}

// Drawn from the screen's top-left, the whole offset (the pane's place too) in the image.
PagePlacement from_screen_top_left(const GraphicsFit& fit, PixelSize origin_px) {
  PagePlacement placement{.fit = fit, .from_screen_top_left = true, .cell = {}, .image = fit};
  placement.image.image.x_px += origin_px.width_px;
  placement.image.image.y_px += origin_px.height_px;
  return placement;
}

bool fits_in(const PixelRect& image, PixelSize bound) {
  return image.x_px + image.width_px <= bound.width_px &&
         image.y_px + image.height_px <= bound.height_px;
}

std::optional<PagePlacement> place_sixel(PixelSize text, PixelSize cell, PixelSize bound,
                                         PixelShape shape, const WindowSize& window,
                                         CellOffset origin) {
  const PixelSize origin_px{origin.columns * cell.width_px, origin.rows * cell.height_px};
  const int above_last_row_px = (window.rows - 1) * cell.height_px;
  if (const auto fit = centred_fit(smaller(text, bound), text, shape)) {
    // From its own cell, the image carries no more than the rest of a cell undrawn:
    // terminals (xterm among them) are slow to draw a large area of undrawn pixels, such
    // as the whole offset of a centred page. That needs the last row clear.
    const PagePlacement from_its_cell = from_cell(*fit, cell, origin);
    if (fit->image.y_px + fit->image.height_px <= above_last_row_px &&
        fits_in(from_its_cell.image.image, bound)) {
      return from_its_cell;
    }
    PixelRect whole = fit->image;
    whole.x_px += origin_px.width_px;
    whole.y_px += origin_px.height_px;
    if (fits_in(whole, bound)) return from_screen_top_left(*fit, origin_px);
  }
  // Too far from the top-left for the terminal's largest image: from the image's own
  // cell, at a size that leaves room for the rest of a cell, clear of the last row.
  const PixelSize room{std::min(text.width_px, bound.width_px - cell.width_px + 1),
                       std::min(above_last_row_px, bound.height_px - cell.height_px + 1)};
  if (const auto fit = centred_fit(room, text, shape, above_last_row_px)) {
    return from_cell(*fit, cell, origin);
  }
  // Not even that: the largest page that the top-left's image holds, centred in it.
  const PixelSize corner{bound.width_px - origin_px.width_px,
                         bound.height_px - origin_px.height_px};
  const PixelSize room_at_corner = smaller(text, corner);
  if (const auto fit = centred_fit(room_at_corner, room_at_corner, shape)) {
    return from_screen_top_left(*fit, origin_px);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PagePlacement> place_page(PixelProtocol protocol, const WindowSize& window,
                                        PixelSize cell, const TerminalAnswers& answers,
                                        PixelShape shape, CellOffset origin) {
  if (cell.width_px <= 0 || cell.height_px <= 0) return std::nullopt;
  const PixelSize text = text_area_of(window, cell);
  if (protocol == PixelProtocol::kitty) {
    // kitty's image keeps the cursor where it is (C=1), so it never scrolls.
    const auto fit = centred_fit(text, text, shape);
    if (!fit) return std::nullopt;
    return from_cell(*fit, cell, origin);
  }
  // Without an answer, the largest image is taken to be the whole screen.
  const PixelSize bound = answers.sixel_area
                              ? *answers.sixel_area
                              : PixelSize{origin.columns * cell.width_px + text.width_px,
                                          origin.rows * cell.height_px + text.height_px};
  return place_sixel(text, cell, bound, shape, window, origin);
}

Multiplexer multiplexer_of(const std::optional<std::string>& tmux_variable,
                           const std::optional<std::string>& terminal_type) {
  if (tmux_variable && !tmux_variable->empty()) return Multiplexer::tmux;
  const std::string_view type = terminal_type ? std::string_view(*terminal_type) : "";
  if (type.starts_with("tmux") || type.starts_with("screen")) return Multiplexer::unknown;
  return Multiplexer::none;
}

std::optional<TmuxPane> read_tmux_pane(std::string_view line) {
  const std::vector<std::string_view> words = words_of(line);
  if (words.size() != 6) return std::nullopt;
  const auto passthrough = switch_of(words[0]);
  const auto pane_active = switch_of(words[1]);
  const auto window_active = switch_of(words[2]);
  const auto attached = number_of(words[3]);
  const auto left = number_of(words[4]);
  const auto top = number_of(words[5]);
  if (!passthrough || !pane_active || !window_active || !attached || !left || !top || *left < 0 ||
      *top < 0) {
    return std::nullopt;
  }
  return TmuxPane{.passthrough = *passthrough,
                  .answers_reach_it = *pane_active && *window_active && *attached > 0,
                  .left_cells = *left,
                  .top_cells = *top};
}

std::string tmux_passthrough(std::string_view bytes) {
  std::string out = "\x1bPtmux;";
  out.reserve(bytes.size() + bytes.size() / 8 + 16);
  for (const char ch : bytes) {
    if (ch == '\x1b') out.push_back('\x1b');
    out.push_back(ch);
  }
  out += "\x1b\\";
  return out;
}

}  // namespace zant::host
