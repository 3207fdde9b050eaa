#include "runtime/start_up.hpp"

#include "runtime/run.hpp"
#include "runtime/run_end.hpp"
#include "screen/graphics_screen.hpp"
#include "system/run_time_error.hpp"

namespace zant {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kMinimumVersion = 0x020A;  // DOS 2.10

std::string hex4(std::uint16_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xFu];
    value = static_cast<std::uint16_t>(value >> 4);
  }
  return text;
}

// Writes a console text in one write. When the standard output refuses it, what the
// device took stays there and the rest is not tried again: the whole text goes to the
// diagnostic stream instead, so that it is seen somewhere.
void write_console_text(Run& run, std::string_view text) {
  if (text.empty()) return;
  if (run.platform.os.write_standard_output(text)) run.platform.os.write_diagnostic(text);
}

void give_key_prompt(Run& run) {
  write_console_text(run, kLineEnd);
  write_console_text(run, kKeyPrompt);
  run.platform.os.pause_before_key_prompt();
  run.platform.keyboard.flush();
  (void)run.platform.keyboard.wait_keystroke();
  write_console_text(run, kLineEnd);
}

void restore_display(Run& run) {
  RunTimeState& state = run.state;
  VideoService& video = run.platform.video;
  bool mode_changed = false;
  if (state.equipment_recorded && state.display.adapter != DisplayAdapter::vga) {
    if (video.equipment_byte() != state.equipment_byte) {
      video.set_equipment_byte(state.equipment_byte);
      state.display = video.display_kind();
      state.graphics_mode_available = can_show_graphics_mode(state.display);
      mode_changed = true;
    }
  }
  if (mode_changed || run.screen.video_mode != state.start_up_video.mode) {
    video.set_video_mode(state.start_up_video);
    run.screen.video_mode = state.start_up_video.mode;
    run.screen.cursor = TextPosition{1, 1};
    return;
  }
  // The screen keeps what it shows; the display's cursor goes where the services left
  // theirs. In a text mode the console itself has moved it already.
  if (!is_text_mode(run.screen.video_mode)) video.set_cursor(run.screen.cursor);
}

// Runs the module inside the frame; returns how the run must end.
int run_module(Run& run, const Module& module) {
  try {
    module.entry(run);
    module_end(run);
  } catch (const EndRequested&) {
    return end_sequence(run, kExitNormal);
  } catch (const RunTimeErrorRaised&) {
    write_console_text(run, run_time_error_report(run, module.name));
    return end_sequence(run, kExitAfterReport);
  }
}

void prepare_module(Run& run) {
  RunTimeState& state = run.state;
  Platform& platform = run.platform;

  // Version gate: 2.10 or later.
  const OsVersion version = platform.os.version();
  if (version.major * 256 + version.minor < kMinimumVersion) {
    raise_run_time_error(run, CallSite{}, ErrorCode::requires_dos_2_10);
  }

  // Machine and display.
  state.enhanced_keyboard = platform.keyboard.enhanced();
  state.equipment_byte = platform.video.equipment_byte();
  state.equipment_recorded = true;
  state.start_up_video = platform.video.video_state();
  state.display = platform.video.display_kind();
  state.graphics_mode_available = can_show_graphics_mode(state.display);
  run.screen.video_mode = state.start_up_video.mode;
  run.screen.cursor =
      is_text_mode(state.start_up_video.mode) ? state.start_up_video.cursor : TextPosition{};

  // Standard input and output, settled once for the run.
  state.standard_input_is_console = platform.os.standard_input_is_console();
  state.standard_output_is_console = platform.os.standard_output_is_console();
  state.redirection_known = true;
}

// Skips the leading blanks of an environment value.
std::string_view without_leading_blanks(std::string_view value) {
  const auto first = value.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : value.substr(first);
}

}  // namespace

std::string run_time_error_report(const Run& run, std::string_view module_name) {
  const ErrorCode code = run.state.error_code;
  std::string report(kLineEnd);
  report += error_message(code);
  if (has_location_part(code)) {
    report += " in module ";
    report += module_name;
    report += " at address ";
    report += hex4(run.state.error_site.segment);
    report += ':';
    report += hex4(run.state.error_site.offset);
  }
  report += kLineEnd;
  return report;
}

std::string low_level_report(LowLevelFailure failure) {
  const bool r6002 = failure == LowLevelFailure::floating_point_not_loaded;
  std::string report(kLineEnd);
  report += "run-time error ";
  report += r6002 ? "R6002" : "R6003";
  report += kLineEnd;
  report += r6002 ? "- floating point not loaded" : "- integer divide by 0";
  report += kLineEnd;
  return report;
}

int end_sequence(Run& run, int exit_status) {
  const RunTimeState& state = run.state;
  if (state.error_code != ErrorCode::none &&
      (!state.redirection_known ||
       (state.standard_input_is_console && state.standard_output_is_console))) {
    give_key_prompt(run);
  }
  if (state.screen_taken_over) {
    if (in_graphics_mode(run.screen)) run.platform.video.show(run.screen.raster);
    restore_display(run);
  }
  return exit_status;
}

int start_up(Platform& platform, const Module& module) {
  // A system older than 2.0 cannot even be told why: end at once, saying nothing.
  if (platform.os.version().major < 2) return kExitNormal;

  Run run(platform);

  // Real arithmetic: NO87 asks for the emulation, and its value is shown.
  const auto no87 = platform.os.environment_variable("NO87");
  if (no87) {
    const std::string_view shown = without_leading_blanks(*no87);
    if (!shown.empty()) write_console_text(run, std::string(shown) + std::string(kLineEnd));
  }
  if (!platform.os.prepare_x87_setup(no87.has_value())) {
    write_console_text(run, low_level_report(LowLevelFailure::floating_point_not_loaded));
    return kExitLowLevelFailure;
  }

  try {
    prepare_module(run);
  } catch (const RunTimeErrorRaised&) {
    write_console_text(run, run_time_error_report(run, module.name));
    return end_sequence(run, kExitAfterReport);
  }
  return run_module(run, module);
}

}  // namespace zant
