/*
 * Answers platform calls from values a test sets beforehand, and records what the caller did so
 * the test can check it afterwards. Input bytes, dates and keystrokes are consumed in order as
 * they are asked for. Output bytes are appended to one string and, outside the 640x200 graphics
 * mode, also drawn into a text grid of 25 rows by 80 columns, so the current mode decides whether
 * later writes show there.
 */
#include "support/fake_platform.hpp"

namespace zant::testing {

FakePlatform::FakePlatform() {
  blank_console();
}

std::string FakePlatform::console_row(int row) const {
  std::string text = console_rows[static_cast<std::size_t>(row - 1)];
  // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased and the result is empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::optional<std::string> FakePlatform::environment_variable(std::string_view name) {
  const auto found = environment.find(std::string(name));
  if (found == environment.end()) return std::nullopt;
  return found->second;
}

CalendarDate FakePlatform::today() {
  ++date_reads;
  // Read before any bounds check, so `dates` must hold at least one entry.
  const CalendarDate date = dates[date_index_];
  if (date_index_ + 1 < dates.size()) ++date_index_;
  return date;
}

InputByte FakePlatform::read_standard_input_byte() {
  if (input_offset_ < redirected_input.size()) {
    return InputByte{InputByte::Kind::byte,
                     static_cast<std::uint8_t>(redirected_input[input_offset_++]),
                     DeviceError::general_failure};
  }
  if (input_error) return InputByte{InputByte::Kind::error, 0, *input_error};
  if (input_stays_open) ++reads_past_open_input;
  return InputByte{};
}

std::optional<DeviceError> FakePlatform::write_standard_output(std::string_view bytes) {
  ++standard_output_writes;
  if (output_error) {
    // The min keeps the unsigned subtraction from wrapping once the output exceeds the room. With
    // a room of 10 and 8 bytes written, a 5-byte write stores 2 bytes and fails, and none of it
    // reaches the console rows.
    const std::size_t room =
        output_room ? *output_room - std::min(*output_room, standard_output.size()) : 0;
    if (bytes.size() > room) {
      standard_output += bytes.substr(0, room);
      return output_error;
    }
  }
  standard_output += bytes;
  if (output_is_console && current_mode != mode_number(VideoMode::graphics_640x200)) {
    for (const char ch : bytes) console_put(ch);
  }
  return std::nullopt;
}

void FakePlatform::pause_before_key_prompt() {
  if (on_pause) on_pause();
}

VideoState FakePlatform::video_state() {
  current_mode = static_cast<std::uint8_t>(mode_number(start_up_video.mode));
  console_cursor = start_up_video.cursor;
  return start_up_video;
}

void FakePlatform::clear_text_screen() {
  video_calls.push_back("clear_text_screen");
  blank_console();
}

void FakePlatform::enter_graphics_mode() {
  video_calls.push_back("enter_graphics_mode");
  current_mode = static_cast<std::uint8_t>(mode_number(VideoMode::graphics_640x200));
}

void FakePlatform::set_video_mode(const VideoState& state) {
  video_calls.push_back("set_video_mode " + std::to_string(mode_number(state.mode)));
  current_mode = static_cast<std::uint8_t>(mode_number(state.mode));
  blank_console();
}

KeyAvailability FakePlatform::keystroke_waiting() {
  ++polls;
  // Runs before the queue is checked, so a key added by the callback is seen in this same poll.
  if (on_poll) on_poll(polls);
  if (!keystrokes.empty()) {
    idle_polls_ = 0;
    return KeyAvailability::waiting;
  }
  return ++idle_polls_ > polls_before_closing ? KeyAvailability::closed : KeyAvailability::none;
}

Keystroke FakePlatform::take_keystroke() {
  // The queue must not be empty here; wait_keystroke checks that first.
  const Keystroke key = keystrokes.front();
  keystrokes.pop_front();
  return key;
}

std::optional<Keystroke> FakePlatform::wait_keystroke() {
  ++key_prompt_waits;
  if (keystrokes.empty()) {
    if (later_keystrokes.empty()) return std::nullopt;
    // flush() empties only `keystrokes`, so these keys survive it.
    const Keystroke key = later_keystrokes.front();
    later_keystrokes.pop_front();
    return key;
  }
  return take_keystroke();
}

void FakePlatform::blank_console() {
  for (auto& row : console_rows) row.assign(80, ' ');
  console_cursor = TextPosition{1, 1};
}

// The console's own rules: CR to column 1, LF down a row, scrolling at the bottom,
// and a wrap after column 80.
void FakePlatform::console_put(char ch) {
  auto line_feed = [this] {
    if (console_cursor.row == 25) {
      for (std::size_t r = 0; r + 1 < console_rows.size(); ++r)
        console_rows[r] = console_rows[r + 1];
      console_rows.back().assign(80, ' ');
    } else {
      ++console_cursor.row;
    }
  };
  if (ch == '\r') {
    console_cursor.column = 1;
    return;
  }
  if (ch == '\n') {
    line_feed();
    return;
  }
  console_rows[static_cast<std::size_t>(console_cursor.row - 1)]
              [static_cast<std::size_t>(console_cursor.column - 1)] = ch;
  // The wrap happens as soon as column 80 is filled: 80 characters on row 3 leave the cursor at
  // row 4, column 1, and a CR LF after them moves on to row 5.
  if (++console_cursor.column > 80) {
    console_cursor.column = 1;
    line_feed();
  }
}

}  // namespace zant::testing
