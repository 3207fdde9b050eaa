/*
 * Turns the arguments and an environment lookup into one ProgramOptions value, and builds the
 * texts of --help and --version. Arguments are read first; the environment is consulted only when
 * they ask for a run. Each setting with a fixed set of values has one table, which serves the
 * parsing, the refusal's list of values and the help text, so the three cannot disagree. The first
 * refusal ends the reading and goes back to the caller as a Failure.
 */
#include "host/run/options.hpp"

#include <array>
#include <utility>

#ifndef ZANT_VERSION
#error "ZANT_VERSION must be defined by the build"
#endif

namespace zant::host {

namespace {

// One row of a setting's table: the text the user types, matched exactly and with regard to case,
// and the value it selects.
template <typename Value>
struct Choice {
  std::string_view name;
  Value value;
};

constexpr std::array<Choice<DisplayChoice>, 5> kDisplays{{
    {"auto", DisplayChoice::automatic},
    {"window", DisplayChoice::window},
    {"terminal", DisplayChoice::terminal},
    {"offscreen", DisplayChoice::offscreen},
    {"none", DisplayChoice::none},
}};

constexpr std::array<Choice<PixelShape>, 2> kShapes{{
    {"4:3", PixelShape::tall},
    {"square", PixelShape::square},
}};

constexpr std::array<Choice<PageScaling>, 2> kScalings{{
    {"fit", PageScaling::fit},
    {"whole", PageScaling::whole},
}};

constexpr std::array<Choice<GraphicsChoice>, 4> kGraphics{{
    {"auto", GraphicsChoice::automatic},
    {"sixel", GraphicsChoice::sixel},
    {"kitty", GraphicsChoice::kitty},
    {"cells", GraphicsChoice::cells},
}};

// "a, b, c or d".
template <typename Value, std::size_t N>
std::string names_of(const std::array<Choice<Value>, N>& choices) {
  std::string names;
  for (std::size_t i = 0; i < N; ++i) {
    // The last name gets " or " and the ones between get a comma, so the two shapes give "4:3 or
    // square" with no comma.
    if (i > 0) names += i + 1 == N ? " or " : ", ";
    names += choices[i].name;
  }
  return names;
}

// The widest line of --help: it fits a terminal of 80 columns without wrapping.
constexpr std::size_t kHelpColumns = 80;
// Where a setting's description starts on its lines of --help.
constexpr std::size_t kHelpIndent = 17;

// A setting's lines of --help: its name, then its description wrapped at the words to
// fit kHelpColumns, each line after the first indented as far as the first's text.
std::string help_entry(std::string_view name, std::string_view description) {
  std::string lines = "  " + std::string(name);
  // Pads the name with spaces up to the description's column. resize would also cut a longer
  // string: after the two leading spaces, a name has to stay under 15 characters to keep a gap
  // before its text.
  lines.resize(kHelpIndent, ' ');
  std::size_t column = kHelpIndent;
  bool first_word = true;
  for (std::size_t at = 0; at < description.size();) {
    const std::size_t space = description.find(' ', at);
    const std::size_t end = space == std::string_view::npos ? description.size() : space;
    const std::string_view word = description.substr(at, end - at);
    // The 1 is the space before the word. At column 70 a word of 9 characters ends exactly at 80
    // and stays; one of 10 would end at 81 and goes to the next line. The first word is never
    // wrapped, so the name's own line always has text.
    if (!first_word && column + 1 + word.size() > kHelpColumns) {
      lines += "\n" + std::string(kHelpIndent, ' ');
      column = kHelpIndent;
    } else if (!first_word) {
      lines += ' ';
      ++column;
    }
    lines += word;
    column += word.size();
    first_word = false;
    // Steps over the space. After the last word this is size() + 1, which ends the loop before
    // substr could be given a start past the end.
    at = end + 1;
  }
  return lines + "\n";
}

// The setting's value, where it is set and not empty.
std::optional<std::string> setting(const EnvironmentLookup& environment, std::string_view name) {
  // Every variable is looked up through this function, directly or by way of read_choice and
  // character_locale, which is what makes an empty value count as unset for all of them.
  std::optional<std::string> value = environment(name);
  if (value && value->empty()) value.reset();
  return value;
}

// The name of the locale the C library takes up for characters: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty.
std::optional<std::string> character_locale(const EnvironmentLookup& environment) {
  // An empty variable does not end the search: with LC_ALL set to nothing, LC_CTYPE unset and
  // LANG=C, the result is C.
  for (const std::string_view name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    if (std::optional<std::string> value = setting(environment, name)) return value;
  }
  return std::nullopt;
}

// Reads a setting with a fixed set of values into `out`; a refusal when the value is
// none of them. An unset or empty setting leaves `out` as it is.
template <typename Value, std::size_t N>
Result<void> read_choice(const EnvironmentLookup& environment, std::string_view name,
                         const std::array<Choice<Value>, N>& choices, Value& out) {
  const std::optional<std::string> value = setting(environment, name);
  // Success with `out` untouched keeps the default that HostOptions gives the member in its
  // declaration.
  if (!value) return {};
  for (const Choice<Value>& choice : choices) {
    if (*value == choice.name) {
      out = choice.value;
      return {};
    }
  }
  // ZANT_SCALE=big gives "unknown ZANT_SCALE value 'big'; use fit or whole".
  return Failure{"unknown " + std::string(name) + " value '" + *value + "'; use " +
                 names_of(choices)};
}

Result<HostOptions> read_settings(const EnvironmentLookup& environment) {
  HostOptions options;
  // The settings are checked one after another, so of two bad values only the earlier in this
  // order is reported. The reason is wrapped in a new Failure because a Result<void> does not
  // convert to a Result<HostOptions>.
  if (Result<void> read = read_choice(environment, "ZANT_DISPLAY", kDisplays, options.display);
      !read.ok()) {
    return Failure{read.reason()};
  }
  if (Result<void> read = read_choice(environment, "ZANT_ASPECT", kShapes, options.shape);
      !read.ok()) {
    return Failure{read.reason()};
  }
  if (Result<void> read = read_choice(environment, "ZANT_SCALE", kScalings, options.scaling);
      !read.ok()) {
    return Failure{read.reason()};
  }
  if (Result<void> read = read_choice(environment, "ZANT_GRAPHICS", kGraphics, options.graphics);
      !read.ok()) {
    return Failure{read.reason()};
  }
  // The path and the session's values are taken as they stand. A path that cannot be written is
  // therefore noticed only when the snapshot is written, after the run.
  options.snapshot_path = setting(environment, "ZANT_SNAPSHOT");
  options.session = SessionEnvironment{.terminal_type = setting(environment, "TERM"),
                                       .tmux = setting(environment, "TMUX"),
                                       .tmux_pane = setting(environment, "TMUX_PANE"),
                                       .x11_display = setting(environment, "DISPLAY"),
                                       .wayland_display = setting(environment, "WAYLAND_DISPLAY"),
                                       .sdl_video_driver = setting(environment, "SDL_VIDEODRIVER"),
                                       .character_locale = character_locale(environment)};
  return options;
}

}  // namespace

Result<ProgramOptions> read_program_options(std::span<const std::string_view> arguments,
                                            const EnvironmentLookup& environment) {
  ProgramOptions program;
  for (const std::string_view argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      // Help replaces an earlier --version, and the test in the next branch keeps a later
      // --version from replacing help, so the order of the two does not matter.
      program.request = Request::help;
    } else if (argument == "--version") {
      if (program.request == Request::run) program.request = Request::version;
    } else {
      // Returns at once, whatever came before: --help followed by an unknown argument is refused
      // too.
      return Failure{"unknown argument '" + std::string(argument) +
                     "'; zant takes only --help or --version"};
    }
  }
  // Has to come before the settings are read, so that a value that would be refused cannot keep
  // --help or --version from answering. `host` then holds its defaults.
  if (program.request != Request::run) return program;
  Result<HostOptions> settings = read_settings(environment);
  if (!settings.ok()) return Failure{settings.reason()};
  // value() aborts the program when called on a failure, so the ok() test has to come first.
  program.host = std::move(settings.value());
  return program;
}

std::string usage_text() {
  // Only the help_entry parts are wrapped by code. The literal lines have to be kept within 80
  // columns by hand, and the exit statuses in step with the code that returns them, such as
  // kExitSnapshotNotWritten for 3.
  return "Usage: zant [--help | --version]\n"
         "\n"
         "Shows the calendar page of September 2009 as the PC program drew it, with\n"
         "\"Today\" beside the day of the month of the system date; ends at the first key.\n"
         "\n"
         "Settings (environment variables; an empty one is the same as unset):\n" +
         help_entry("ZANT_DISPLAY", "where the page is shown: " + names_of(kDisplays) +
                                        " (auto: a terminal's pixels where it draws them, "
                                        "else a window on a desktop, else the terminal's "
                                        "cells, else no display)") +
         help_entry("ZANT_GRAPHICS", "how a terminal shows it: " + names_of(kGraphics)) +
         help_entry("ZANT_ASPECT",
                    "the shape of its pixels: " + names_of(kShapes) + " (default 4:3)") +
         help_entry("ZANT_SCALE", "how a window scales it: " + names_of(kScalings) +
                                      " (default fit: as large as it fits; whole: the "
                                      "largest whole multiple, black around)") +
         help_entry("ZANT_SNAPSHOT",
                    "a file to write the page to at the end, as a 640 x 200 PNG: the page "
                    "with its texts, as a console shows it, even when they are redirected") +
         help_entry("NO87", "shown before the page when set and not blank") +
         "\n"
         "With standard input redirected its bytes are the keys, and its end ends the\n"
         "page; with standard output redirected the page's texts go there, each line\n"
         "ended by CR LF.\n"
         "\n"
         "Exit status:\n"
         "  0    a key ended the page, or redirected input ran out\n"
         "  1    a run-time error was reported\n"
         "  2    an argument or a setting was refused, or the display asked for\n"
         "       cannot be had\n"
         "  3    the page was shown, but the snapshot asked for could not be written\n"
         "  255  a low-level start-up failure\n";
}

std::string version_text() {
  return std::string("zant ") + ZANT_VERSION + "\n";
}

}  // namespace zant::host
