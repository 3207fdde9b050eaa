#include "host/terminal/terminal_pixels.hpp"

#include <sys/ioctl.h>

#include "host/posix/tmux_pane_query.hpp"
#include "host/terminal/terminal_query.hpp"
#include "host/vt/control_sequence.hpp"
#include "host/vt/kitty_image.hpp"
#include "host/vt/sixel_encoder.hpp"

namespace zant::host {

namespace {

// Sixel display mode (DECSDM): set, a sixel image goes to the screen's top-left and
// nothing scrolls; reset (every terminal's default), it goes from the cursor.
constexpr std::string_view kSixelFromTopLeft = "\x1b[?80h";
constexpr std::string_view kSixelFromCursor = "\x1b[?80l";
// mlterm shows the cursor again after a sixel image; it must stay hidden on the page.
constexpr std::string_view kHideCursor = "\x1b[?25l";

// The image goes to the outer terminal, whose own sequences these are: tmux's terminal
// description would not do.
std::string move_to(CellOffset cell) {
  return cursor_to(cell.rows, cell.columns);
}

bool has_pixels(const WindowSize& window) {
  return window.width_px > 0 && window.height_px > 0;
}

// How the image reaches the terminal, and whether it is worth asking anything: nothing
// when the image cannot get there.
std::optional<TerminalPixels::Route> route_for(const TerminalGraphicsSettings& settings,
                                               const std::optional<TmuxPane>& pane,
                                               bool& replies_come_back) {
  replies_come_back = true;
  switch (settings.multiplexer) {
    case Multiplexer::none:
      return TerminalPixels::Route{};
    case Multiplexer::unknown:
      // No tmux here to ask whether anything gets through: only a forced choice goes,
      // in the passthrough of tmux, the multiplexer these terminal types mostly mean.
      if (settings.choice == GraphicsChoice::automatic) return std::nullopt;
      replies_come_back = false;
      return TerminalPixels::Route{.through_tmux = true, .origin = {}, .tmux_pane = {}};
    case Multiplexer::tmux:
      break;
  }
  if (!pane || !pane->passthrough) return std::nullopt;
  // The outer terminal's replies go to the pane that is active in the client; another
  // pane's shell would read them as typed.
  replies_come_back = pane->replies_reach_it;
  return TerminalPixels::Route{.through_tmux = true,
                               .origin = {pane->top_cells, pane->left_cells},
                               .tmux_pane = settings.tmux_pane};
}

}  // namespace

bool TerminalPixels::needs_tmux_pane(const TerminalGraphicsSettings& settings) {
  return settings.choice != GraphicsChoice::cells && settings.multiplexer == Multiplexer::tmux;
}

std::optional<TerminalPixels> TerminalPixels::open(TerminalScreen& screen, TerminalReader& reader,
                                                   const TerminalGraphicsSettings& settings,
                                                   const std::optional<TmuxPane>& pane) {
  if (settings.choice == GraphicsChoice::cells) return std::nullopt;
  bool replies_come_back = true;
  const std::optional<Route> route = route_for(settings, pane, replies_come_back);
  if (!route) return std::nullopt;
  const WindowSize window = screen.size();
  TerminalReplies replies;
  // A forced choice needs the terminal's replies only for the size of its cells.
  if (settings.choice == GraphicsChoice::automatic || !has_pixels(window)) {
    if (!replies_come_back) return std::nullopt;
    replies =
        ask_graphics_query(reader, route->through_tmux, kQueryBoundMs,
                           asks_sixel_area_at_once(settings.terminal_type, route->through_tmux))
            .replies;
  }
  const std::optional<PixelProtocol> protocol = choose_pixel_protocol(settings.choice, replies);
  if (!protocol) return std::nullopt;
  // Through tmux, CSI 14 t is replied to for the whole outer terminal, not for the pane.
  const std::optional<PixelSize> cell =
      cell_size_of(window, route->through_tmux ? std::nullopt : replies.text_area);
  if (!cell) return std::nullopt;
  return TerminalPixels(screen, *protocol, replies, *cell, settings.shape, *route);
}

std::optional<TerminalPixels> TerminalPixels::find_out(TerminalScreen& screen,
                                                       TerminalReader& reader,
                                                       const TerminalGraphicsSettings& settings) {
  std::optional<TmuxPane> pane;
  if (needs_tmux_pane(settings)) pane = ask_tmux_about_pane(settings.tmux_pane);
  return open(screen, reader, settings, pane);
}

TerminalPixels::TerminalPixels(TerminalScreen& screen, PixelProtocol protocol,
                               const TerminalReplies& replies, PixelSize cell, PixelShape shape,
                               Route route)
    : screen_(&screen),
      protocol_(protocol),
      replies_(replies),
      cell_(cell),
      shape_(shape),
      route_(std::move(route)) {
  screen_->keep_graphics_exit(for_terminal(
      protocol_ == PixelProtocol::kitty ? kitty_delete_image() : std::string(kSixelFromCursor)));
}

std::string TerminalPixels::for_terminal(std::string bytes) const {
  return route_.through_tmux ? tmux_passthrough(bytes) : bytes;
}

std::string TerminalPixels::image_bytes(const Raster& page, const PagePlacement& placement) const {
  if (protocol_ == PixelProtocol::kitty) {
    const KittyPlacement where{.cell_x_offset_px = placement.encoded.image.x_px,
                               .cell_y_offset_px = placement.encoded.image.y_px};
    const std::string image = kitty_show_page(page, placement.encoded, where);
    if (image.empty()) return {};
    return move_to(placement.cell) + image;
  }
  // The screen was just cleared: where its background is black, the page's black is
  // there already. Not through tmux, whose clearing of the pane need not erase an image.
  const SixelBlack black =
      replies_.background_black() && !route_.through_tmux ? SixelBlack::left : SixelBlack::drawn;
  const std::string image = encode_sixel(page, placement.encoded, SixelOrigin::area, black);
  if (placement.from_screen_top_left) {
    return std::string(kSixelFromTopLeft) + image + std::string(kSixelFromCursor) +
           std::string(kHideCursor);
  }
  return move_to(placement.cell) + std::string(kSixelFromCursor) + image + std::string(kHideCursor);
}

bool TerminalPixels::draw(const Raster& page, bool resized) {
  const WindowSize window = screen_->size();
  // A font changed with the size: the window's pixels say so, where it gives them.
  if (const auto cell = cell_size_of(window, std::nullopt); cell && has_pixels(window)) {
    cell_ = *cell;
  }
  if (resized && route_.tmux_pane) {
    if (const auto pane = ask_tmux_about_pane(route_.tmux_pane)) {
      route_.origin = {pane->top_cells, pane->left_cells};
    }
  }
  const std::optional<PagePlacement> placement =
      place_page(protocol_, window, cell_, replies_, shape_, route_.origin);
  if (!placement) return false;
  const std::string image = image_bytes(page, *placement);
  if (image.empty()) return false;
  screen_->write_picture(screen_->clear_bytes() + for_terminal(image));
  return true;
}

void TerminalPixels::take_away() {
  if (protocol_ == PixelProtocol::kitty) screen_->write(for_terminal(kitty_delete_image()));
}

}  // namespace zant::host
