// The POSIX host's entry pieces and the choice of a run's devices.
//
//   auto       in a graphical session, from a terminal whose TERM can draw the page:
//              the terminal when it draws the page's pixels, else the window, else the
//              terminal's cells; in a graphical session without such a terminal: the
//              window; else the controlling terminal when its TERM can draw the page;
//              else, with a controlling terminal, `none` on it; else (no terminal at
//              all: cron, ssh -T, setsid) `offscreen`
//   window     the window, or a failure
//   terminal   the controlling terminal, or a failure
//   offscreen  a colour display that shows the page to nobody
//   none       a monochrome display without the graphics mode, whose text screen is
//              the terminal's when standard output is the terminal
// Every display but the window takes its keys from the controlling terminal. A window
// started without a terminal (a desktop's launcher) is the console: the texts are drawn
// on it whatever the standard output is, and with /dev/null as the standard input it
// takes the keys too.
#include <unistd.h>

#include <csignal>

#include "host/entry.hpp"
#include "host/posix/linux_os.hpp"
#include "host/posix/locale_name.hpp"
#include "host/posix/signal_guard.hpp"
#include "host/posix/window_loader.hpp"
#include "host/run/headless_display.hpp"
#include "host/run/window_back_end.hpp"
#include "host/terminal/controlling_terminal.hpp"
#include "host/terminal/terminal_back_end.hpp"
#include "host/terminal/terminal_description.hpp"
#include "host/terminal/terminal_display.hpp"
#include "host/terminal/terminal_keyboard.hpp"
#include "host/terminal/terminal_text_display.hpp"

namespace zant::host {

namespace {

// The console text written again once the run's screen on the terminal is left, and
// kept where the signal guard can write it after a fatal signal; the same for standard
// error's reports where standard error is a terminal, whose screen the run hides too.
ConsoleTranscript console_transcript() {
  const bool errors_on_terminal = isatty(STDERR_FILENO) == 1;
  ConsoleTranscript transcript([](std::string_view text) { (void)write_process_output(text); },
                               errors_on_terminal
                                   ? std::function<void(std::string_view)>(&write_process_error)
                                   : std::function<void(std::string_view)>());
  transcript.watch([](std::string_view kept) {
    if (kept.empty()) {
      signal_guard::forget_console_text();
    } else {
      signal_guard::keep_console_text(STDOUT_FILENO, kept);
    }
  });
  transcript.watch_diagnostics([](std::string_view kept) {
    if (kept.empty()) {
      signal_guard::forget_diagnostic_text();
    } else {
      signal_guard::keep_diagnostic_text(STDERR_FILENO, kept);
    }
  });
  return transcript;
}

// Where the environment says the terminal database is. A program that runs with
// another user's or group's rights takes none of it, as the terminal library does not.
TerminfoPlaces terminfo_places() {
  if (getuid() != geteuid() || getgid() != getegid()) return {};
  return TerminfoPlaces{.terminfo = environment_value("TERMINFO"),
                        .home = environment_value("HOME"),
                        .terminfo_dirs = environment_value("TERMINFO_DIRS"),
                        .command_character = environment_value("CC")};
}

// What the terminal database says of the controlling terminal.
Result<TerminalDescription> describe_terminal(const HostOptions& options,
                                              ControllingTerminal* terminal) {
  if (terminal == nullptr) return Failure{"there is no terminal to draw on (/dev/tty)"};
  Result<TerminalDescription> description =
      TerminalDescription::load(options.session.terminal_type, terminal->fd(), terminfo_places());
  if (!description.ok()) return Failure{"cannot draw: " + description.reason()};
  return description;
}

std::vector<std::string> notes_of(const TerminalDescription& description) {
  if (const auto note = description.fallback_note()) return {*note};
  return {};
}

// The back ends below refer to the controlling terminal, when there is one;
// open_host_devices() hands it to the run's devices, which give it back last.

// The reader of the terminal's input, when there is a terminal.
TerminalReader* reader_of(ControllingTerminal* terminal) {
  return terminal != nullptr ? &terminal->reader() : nullptr;
}

// A display that shows the page to nobody, and the terminal's keys where there is one.
class HeadlessBackEnd final : public HostBackEnd {
 public:
  HeadlessBackEnd(HeadlessDisplay::Kind kind, TerminalReader* reader)
      : display_(kind), keyboard_(reader) {}
  Platform platform() override { return Platform{os_, display_, keyboard_}; }

 private:
  LinuxOperatingSystem os_;
  HeadlessDisplay display_;
  TerminalKeyboard keyboard_;
};

HostDevices headless(HeadlessDisplay::Kind kind, ControllingTerminal* terminal) {
  return HostDevices{.back_end = std::make_unique<HeadlessBackEnd>(kind, reader_of(terminal))};
}

// What the settings and the environment say about the terminal's graphics.
TerminalGraphicsSettings graphics_settings(const HostOptions& options) {
  return TerminalGraphicsSettings{
      .choice = options.graphics,
      .shape = options.shape,
      .multiplexer = multiplexer_of(options.session.tmux, options.session.terminal_type),
      .tmux_pane = options.session.tmux_pane,
      .terminal_type = options.session.terminal_type};
}

// A back end on the controlling terminal, its display not made yet, with the notes its
// description calls for.
template <typename Display>
struct OnTerminal {
  std::unique_ptr<TerminalBackEnd<Display>> back_end;
  std::vector<std::string> notes;
};

template <typename Display>
Result<OnTerminal<Display>> on_terminal(const HostOptions& options, ControllingTerminal* terminal) {
  Result<TerminalDescription> described = describe_terminal(options, terminal);
  if (!described.ok()) return Failure{described.reason()};
  std::vector<std::string> notes = notes_of(described.value());
  return OnTerminal<Display>{std::make_unique<TerminalBackEnd<Display>>(
                                 *terminal, std::move(described.value()), console_transcript()),
                             std::move(notes)};
}

// How the user's locale writes its characters. A locale whose name says which set it
// writes is taken up once the first page is out, which it would otherwise hold back.
CharacterSet user_character_set(const HostOptions& options) {
  switch (characters_by_locale_name(options.session.character_locale.value_or(""))) {
    case LocaleCharacters::c_library:
      return CharacterSet{false, {}};  // already the program's own locale
    case LocaleCharacters::named_utf8:
      return CharacterSet{true, &take_up_character_locale};
    case LocaleCharacters::named_other:
      return CharacterSet{false, &take_up_character_locale};
    case LocaleCharacters::unnamed:
      break;
  }
  return CharacterSet{take_up_character_locale(), {}};
}

// `found_out`: how the terminal shows the page, when it was asked already.
HostDevices page_on_terminal(const HostOptions& options, ControllingTerminal& terminal,
                             OnTerminal<TerminalDisplay> made,
                             std::optional<TerminalDisplay::FoundOut> found_out) {
  made.back_end->make_display(terminal.reader(), graphics_settings(options),
                              user_character_set(options), std::move(found_out));
  return HostDevices{.back_end = std::move(made.back_end), .notes = std::move(made.notes)};
}

Result<HostDevices> terminal_display(const HostOptions& options, ControllingTerminal* terminal) {
  Result<OnTerminal<TerminalDisplay>> made = on_terminal<TerminalDisplay>(options, terminal);
  if (!made.ok()) return Failure{made.reason()};
  return page_on_terminal(options, *terminal, std::move(made.value()), std::nullopt);
}

// `none`: on the terminal's text screen when the console text goes to the terminal.
HostDevices none_display(const HostOptions& options, ControllingTerminal* terminal) {
  if (terminal == nullptr || isatty(STDOUT_FILENO) != 1) {
    return headless(HeadlessDisplay::Kind::none, terminal);
  }
  Result<OnTerminal<TerminalTextDisplay>> made =
      on_terminal<TerminalTextDisplay>(options, terminal);
  if (!made.ok()) return headless(HeadlessDisplay::Kind::none, terminal);
  made.value().back_end->make_display();
  return HostDevices{.back_end = std::move(made.value().back_end),
                     .notes = std::move(made.value().notes)};
}

// Started without a terminal (a desktop's launcher, which sends the standard output to
// a log or to /dev/null), the window is the console: nobody redirected anything, so the
// texts are drawn on the page, and with /dev/null as the standard input the keys come
// from the window. Started from a terminal, a redirection stays one.
Result<HostDevices> window(const HostOptions& options, ControllingTerminal* terminal) {
  const ConsoleHandles window_console{
      .input = terminal == nullptr && standard_input_is_null_device(),
      .output = terminal == nullptr};
  Result<WindowDevices> opened =
      open_window_display(options, std::make_unique<TerminalKeyboard>(reader_of(terminal)));
  if (!opened.ok()) return Failure{opened.reason()};
  return HostDevices{.back_end = std::make_unique<WindowBackEnd<LinuxOperatingSystem>>(
                         LinuxOperatingSystem(window_console), std::move(opened.value()))};
}

// A terminal on a desktop: the page is shown where the user typed when the terminal
// draws its pixels (by its reply, or as ZANT_GRAPHICS forces them), else in the window,
// else as the terminal's cells. The terminal is asked on the run's screen, so that one
// that shows what it does not understand shows it there; the screen is given back, and
// the terminal's settings, before a window opens.
Result<HostDevices> desktop_terminal(const HostOptions& options, ControllingTerminal& terminal,
                                     OnTerminal<TerminalDisplay> made) {
  TerminalScreen& screen = made.back_end->screen();
  screen.take_and_clear();
  std::optional<TerminalPixels> pixels =
      TerminalPixels::find_out(screen, terminal.reader(), graphics_settings(options));
  if (!pixels) {
    screen.give_back();
    terminal.give_back();
    if (Result<HostDevices> found = window(options, &terminal); found.ok()) return found;
  }
  return page_on_terminal(options, terminal, std::move(made), std::move(pixels));
}

// The devices the options choose, on the controlling terminal when there is one.
Result<HostDevices> choose_devices(const HostOptions& options, ControllingTerminal* terminal) {
  switch (options.display) {
    case DisplayChoice::offscreen:
      return headless(HeadlessDisplay::Kind::offscreen, terminal);
    case DisplayChoice::none:
      return none_display(options, terminal);
    case DisplayChoice::terminal:
      return terminal_display(options, terminal);
    case DisplayChoice::window:
      return window(options, terminal);
    case DisplayChoice::automatic:
      break;
  }
  if (terminal != nullptr && options.session.announces_window_system() &&
      options.graphics != GraphicsChoice::cells) {
    if (Result<OnTerminal<TerminalDisplay>> made = on_terminal<TerminalDisplay>(options, terminal);
        made.ok()) {
      return desktop_terminal(options, *terminal, std::move(made.value()));
    }
  }
  if (Result<HostDevices> found = window(options, terminal); found.ok()) return found;
  if (Result<HostDevices> found = terminal_display(options, terminal); found.ok()) return found;
  if (terminal != nullptr) return none_display(options, terminal);
  return headless(HeadlessDisplay::Kind::offscreen, terminal);
}

}  // namespace

void prepare_process() {
  hold_closed_standard_handles();
  // A closed pipe must become a reported write error, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
}

std::optional<std::string> process_environment(std::string_view name) {
  return environment_value(name);
}

bool write_process_output(std::string_view text) {
  return write_all(STDOUT_FILENO, text) == 0;
}

void write_process_error(std::string_view text) {
  (void)write_all(STDERR_FILENO, text);
}

Result<HostDevices> open_host_devices(const HostOptions& options) {
  std::unique_ptr<ControllingTerminal> terminal = ControllingTerminal::open();
  Result<HostDevices> devices = choose_devices(options, terminal.get());
  if (devices.ok()) devices.value().session = std::move(terminal);
  return devices;
}

}  // namespace zant::host
