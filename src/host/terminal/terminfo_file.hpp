// A terminal's description read straight from the terminal database's compiled file,
// without the terminal library: the library's start (its search of the database, its
// checks of the terminal and its copies of the description) costs more than the page's
// own drawing. Anything this reading is not sure to read as the library would (a type
// whose file is not found here, a file in a form it does not take, a setting it does not
// follow) is left to the library.
//
// The files are looked for as the library does: in $TERMINFO, ~/.terminfo, each
// directory of $TERMINFO_DIRS, then /etc/terminfo, /lib/terminfo and /usr/share/terminfo,
// each under the first letter of the type ("x/xterm").
//
// Implements [x] finding and parsing the compiled file [ ] the strings' use (there)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zant::host {

// What the environment says of where the database is, as the library reads it.
struct TerminfoPlaces {
  std::optional<std::string> terminfo;       // TERMINFO
  std::optional<std::string> home;           // HOME
  std::optional<std::string> terminfo_dirs;  // TERMINFO_DIRS
  // CC: a single character here makes the library change the descriptions' command
  // character, which only the library does.
  std::optional<std::string> command_character;
};

// The directories searched, in order, each once; nothing when only the library can say
// (an empty item in TERMINFO_DIRS stands for a directory built into the library).
std::optional<std::vector<std::string>> terminfo_directories(const TerminfoPlaces& places);

// The capabilities of one compiled description, by their numbers in the database's own
// order (am is flag 1, cup string 10).
class CompiledDescription {
 public:
  // Known numbers of the capabilities the terminal back end reads.
  enum Flag : std::size_t { auto_right_margin = 1, eat_newline_glitch = 4 };
  enum String : std::size_t {
    clear_screen = 5,
    cursor_address = 10,
    cursor_invisible = 13,
    cursor_normal = 16,
    enter_alt_charset_mode = 25,
    enter_ca_mode = 28,
    exit_alt_charset_mode = 38,
    exit_ca_mode = 40,
    acs_chars = 146,
    ena_acs = 155,
  };

  // The file's bytes read as a compiled description, in either form (16-bit or
  // 32-bit numbers); nothing when they are not one, or not whole.
  static std::optional<CompiledDescription> parse(std::string bytes);

  // Whether the flag is set (a cancelled or missing one is not).
  bool flag(Flag number) const;
  // The string, or nothing where the description has none (absent or cancelled).
  std::optional<std::string_view> string(String number) const;

 private:
  // The file's bytes, kept whole; where in them the flags, the strings' offsets and
  // their table lie (each offset checked as the file was read).
  std::string bytes_;
  std::size_t flags_at_ = 0;
  std::size_t flag_count_ = 0;
  std::size_t offsets_at_ = 0;
  std::size_t string_count_ = 0;
  std::size_t table_at_ = 0;
};

// The compiled description of `type`, from the first directory that has its file;
// nothing when the library is to be asked instead.
std::optional<CompiledDescription> read_compiled_description(std::string_view type,
                                                             const TerminfoPlaces& places);

}  // namespace zant::host
