#include "host/terminal/terminal_display.hpp"

#include <string>
#include <utility>

#include "host/vt/cell_drawing.hpp"

namespace zant::host {

namespace {

// The terminal's rows and columns, or 25 x 80 when it does not say.
std::pair<int, int> rows_and_columns(const WindowSize& size) {
  if (size.rows > 0 && size.columns > 0) return {size.rows, size.columns};
  return {kTextRows, kTextColumns};
}

class DescribedTerminal final : public CellTerminal {
 public:
  DescribedTerminal(const TerminalDescription& description, bool utf8)
      : description_(description), utf8_(utf8) {}
  std::string move_to(int row, int column) const override {
    return description_.move_to(row, column);
  }
  bool utf8() const override { return utf8_; }
  std::optional<std::string> line_drawing(char vt100_letter) const override {
    const auto drawn = description_.line_drawing(vt100_letter);
    if (!drawn) return std::nullopt;
    return description_.enter_line_drawing() + *drawn + description_.leave_line_drawing();
  }
  bool last_cell_scrolls() const override { return description_.last_cell_scrolls(); }

 private:
  const TerminalDescription& description_;
  bool utf8_;
};

}  // namespace

TerminalDisplay::TerminalDisplay(TerminalScreen& screen, TerminalReader& reader,
                                 TerminalGraphicsSettings graphics, CharacterSet characters,
                                 std::optional<FoundOut> found_out)
    : screen_(screen),
      reader_(reader),
      graphics_(std::move(graphics)),
      utf8_(characters.utf8),
      check_characters_(std::move(characters.check)),
      asked_(found_out.has_value()) {
  if (found_out && *found_out) pixels_.emplace(std::move(**found_out));
}

void TerminalDisplay::clear_text_screen() {
  screen_.take_and_clear();
}

void TerminalDisplay::enter_graphics_mode() {
  if (in_graphics_mode_) return;
  // Raw from here on, so that the page is not disturbed by echoed keys.
  (void)reader_.make_raw();
  screen_.take_and_clear();
  screen_.hide_cursor();
  if (!utf8_) screen_.write(screen_.description().enable_line_drawing());
  in_graphics_mode_ = true;
  drawn_.reset();
  if (asked_) return;
  if (TerminalPixels::needs_tmux_pane(graphics_)) {
    // tmux is asked on its own once the page is shown as cells (show()); the pixels
    // follow once it has replied (the keyboard's wait ends then).
    tmux_to_ask_ = true;
    return;
  }
  // On the run's screen, so that a terminal that shows what it does not understand of
  // the query shows it there, where the page is drawn over it.
  asked_ = true;
  open_pixels(std::nullopt);
}

void TerminalDisplay::ask_tmux_about_pane() {
  tmux_to_ask_ = false;
  asking_tmux_ = reader_.ask_tmux_about_pane(graphics_.tmux_pane);
  if (asking_tmux_) {
    find_out_pixels_when_answered();  // and the keyboard's wait ends when it replies
    return;
  }
  asked_ = true;
  open_pixels(std::nullopt);
}

void TerminalDisplay::open_pixels(const std::optional<TmuxPane>& pane) {
  pixels_.reset();
  if (std::optional<TerminalPixels> opened =
          TerminalPixels::open(screen_, reader_, graphics_, pane)) {
    pixels_.emplace(std::move(*opened));
  }
}

void TerminalDisplay::find_out_pixels_when_answered() {
  if (!asking_tmux_) return;
  const TmuxPaneReply reply = reader_.tmux_pane_reply();
  if (!reply.done) return;
  asking_tmux_ = false;
  asked_ = true;
  open_pixels(reply.pane);
  if (pixels_) drawn_.reset();
}

void TerminalDisplay::show(const Raster& raster) {
  if (!in_graphics_mode_) return;
  find_out_pixels_when_answered();
  const bool resized = reader_.take_resize();
  if (resized) drawn_.reset();
  draw_if_changed(raster, resized);
  // Running tmux (a search of the PATH, a process) waits until the cells are written, so
  // that the page is not held back by it; should it have replied at once, its pixels are
  // drawn now.
  if (tmux_to_ask_) {
    ask_tmux_about_pane();
    draw_if_changed(raster, false);
  }
  // The same for taking up the locale.
  if (check_characters()) draw_if_changed(raster, false);
}

bool TerminalDisplay::check_characters() {
  if (!check_characters_) return false;
  const bool utf8 = std::exchange(check_characters_, nullptr)();
  if (utf8 == utf8_) return false;
  utf8_ = utf8;
  if (!utf8_) screen_.write(screen_.description().enable_line_drawing());
  if (!showing_pixels_) drawn_.reset();  // the cells are drawn again in the other set
  return true;
}

void TerminalDisplay::draw_if_changed(const Raster& raster, bool resized) {
  if (drawn_ && *drawn_ == raster) return;
  draw(raster, resized);
  drawn_ = raster;
}

void TerminalDisplay::draw(const Raster& raster, bool resized) {
  if (pixels_ && pixels_->draw(raster, resized)) {
    showing_pixels_ = true;
    cut_.reset();
    return;
  }
  if (showing_pixels_) {
    pixels_->take_away();
    showing_pixels_ = false;
  }
  draw_as_cells(raster);
}

void TerminalDisplay::draw_as_cells(const Raster& raster) {
  const auto [rows, columns] = rows_and_columns(screen_.size());
  const DescribedTerminal terminal(screen_.description(), utf8_);
  std::string frame = screen_.description().clear();
  if (frame.empty()) frame = "\x1b[H\x1b[2J";
  const TextPage page = read_cells(raster);
  frame += draw_cells(page, rows, columns, terminal);
  screen_.write(frame);
  cut_.reset();
  if (columns < kTextColumns) {
    if (const int needed = page_columns_needed(page); columns < needed) {
      cut_ = CutPage{.columns = columns, .needed = needed};
    }
  }
}

std::optional<std::string> TerminalDisplay::note_after_run() const {
  if (!cut_) return std::nullopt;
  // Short enough for one line of a terminal a little narrower than the page.
  return "the page needs " + std::to_string(cut_->needed) + " columns; the terminal had " +
         std::to_string(cut_->columns);
}

void TerminalDisplay::set_video_mode(const VideoState& /*state*/) {
  // Setting the start-up text mode gives the screen back; the user's screen is the one
  // the run found, rather than a cleared one.
  in_graphics_mode_ = false;
  drawn_.reset();
  showing_pixels_ = false;
  screen_.give_back();
}

void TerminalDisplay::set_cursor(TextPosition position) {
  if (in_graphics_mode_ || !screen_.taken()) return;  // no cursor is shown on the page
  screen_.write(screen_.description().move_to(position.row - 1, position.column - 1));
}

}  // namespace zant::host
