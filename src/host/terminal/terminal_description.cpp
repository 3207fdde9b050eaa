#include "host/terminal/terminal_description.hpp"

#include <array>
#include <string_view>

#include "host/terminal/terminfo_library.hpp"
#include "host/vt/control_sequence.hpp"

namespace zant::host {

namespace {

// Descriptions of the xterm family that stand in for a type the database lacks, the
// first the database has.
constexpr std::array<const char*, 3> kStandIns{"xterm-256color", "xterm", "vt100"};

// The ANSI cursor movement, which is written without the library.
constexpr std::string_view kAnsiCursorAddress = "\x1b[%i%p1%d;%p2%dH";

std::string string_capability(const TerminfoFunctions& terminfo, const char* name) {
  const char* value = terminfo.tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return without_padding(value);
}

bool is_digit(char ch) {
  return ch >= '0' && ch <= '9';
}

// The length of the padding "$<digits[.digit][*][/]>" at the start of `text`; 0 when
// there is none.
std::size_t padding_length(std::string_view text) {
  if (!text.starts_with("$<")) return 0;
  std::size_t at = 2;
  const std::size_t digits_from = at;
  while (at < text.size() && is_digit(text[at])) ++at;
  if (at == digits_from) return 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && is_digit(text[at])) ++at;
  }
  if (at < text.size() && text[at] == '*') ++at;
  if (at < text.size() && text[at] == '/') ++at;
  return at < text.size() && text[at] == '>' ? at + 1 : 0;
}

// The length of the well-formed UTF-8 character of two to four bytes at the start of
// `text`, with its code point; 0 when none starts there (an ASCII byte, a byte that
// begins no character, a character cut short, overlong or beyond U+10FFFF, a surrogate).
std::size_t utf8_character_length(std::string_view text, char32_t& code) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_low = 0xA0;   // no overlong form
    if (lead == 0xED) second_high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;   // no overlong form
    if (lead == 0xF4) second_high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < second_low || byte(1) > second_high) return 0;
  code = lead & (0x7Fu >> length);
  for (std::size_t at = 1; at < length; ++at) {
    if ((byte(at) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at) & 0x3Fu);
  }
  return length;
}

// The loaded description, freed on every way out.
class LoadedTerminal {
 public:
  explicit LoadedTerminal(const TerminfoFunctions& terminfo) : terminfo_(terminfo) {}
  bool load(const char* type, int fd) {
    int error = 0;
    loaded_ = terminfo_.setupterm(type, fd, &error) == 0;
    // A type the library refuses (a printing terminal, a generic one) may be loaded all
    // the same, and would be lost when the next is.
    if (!loaded_) {
      if (struct term* refused = terminfo_.set_curterm(nullptr)) {
        (void)terminfo_.del_curterm(refused);
      }
    }
    return loaded_;
  }
  ~LoadedTerminal() {
    if (loaded_) (void)terminfo_.del_curterm(terminfo_.set_curterm(nullptr));
  }

 private:
  const TerminfoFunctions& terminfo_;
  bool loaded_ = false;
};

}  // namespace

std::string without_padding(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  while (!text.empty()) {
    if (const std::size_t padding = padding_length(text); padding > 0) {
      text.remove_prefix(padding);
    } else {
      kept.push_back(text.front());
      text.remove_prefix(1);
    }
  }
  return kept;
}

std::string visible_text(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto hex = [](std::string& shown, char32_t code) {
    shown += "\\x";
    shown += kHex[(code >> 4) & 0xF];
    shown += kHex[code & 0xF];
  };
  std::string shown;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    char32_t code = 0;
    if (const std::size_t length = utf8_character_length(text.substr(i), code); length > 0) {
      // A whole character stays as it is, but for the 8-bit controls in UTF-8 (CSI as
      // U+009B among them), which a terminal may obey.
      if (code < 0xA0) {
        hex(shown, code);
      } else {
        shown.append(text.substr(i, length));
      }
      i += length;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) {
      shown += '^';
      shown += static_cast<char>(byte ^ 0x40);
    } else if (byte >= 0x80 && byte < 0xA0) {
      hex(shown, byte);  // an 8-bit control alone
    } else {
      shown += static_cast<char>(byte);
    }
    ++i;
  }
  return shown;
}

Result<TerminalDescription> TerminalDescription::load(const std::optional<std::string>& type,
                                                      int fd, const TerminfoPlaces& places) {
  if (!type || type->empty()) return Failure{"TERM is not set"};
  if (*type == "dumb") return Failure{"the terminal is dumb (TERM=dumb)"};
  if (const std::optional<CompiledDescription> compiled =
          read_compiled_description(*type, places)) {
    using C = CompiledDescription;
    TerminalDescription d;
    d.type_ = *type;
    d.take_capabilities(
        [&](C::String number, const char* /*name*/) {
          const std::optional<std::string_view> value = compiled->string(number);
          return value ? without_padding(*value) : std::string();
        },
        [&](C::Flag number, const char* /*name*/) { return compiled->flag(number); });
    // Another way of moving the cursor needs the library's parameter machine.
    if (d.cup_ == kAnsiCursorAddress) return d;
  }
  const Result<TerminfoFunctions>& library = terminfo_functions();
  if (!library.ok()) return Failure{library.reason()};
  const TerminfoFunctions& terminfo = library.value();
  TerminalDescription d;
  LoadedTerminal loaded(terminfo);
  if (loaded.load(type->c_str(), fd)) {
    d.type_ = *type;
  } else {
    for (const char* stand_in : kStandIns) {
      if (loaded.load(stand_in, fd)) {
        d.type_ = stand_in;
        d.fallback_from_ = *type;
        break;
      }
    }
    if (!d.fallback_from_) {
      return Failure{"the terminal type '" + visible_text(*type) +
                     "' is not known, nor any of the xterm family"};
    }
  }
  d.take_capabilities([&](CompiledDescription::String /*number*/,
                          const char* name) { return string_capability(terminfo, name); },
                      [&](CompiledDescription::Flag /*number*/, const char* name) {
                        return terminfo.tigetflag(name) > 0;
                      });
  if (d.cup_.empty()) {
    return Failure{"the terminal type '" + visible_text(d.type_) + "' cannot move its cursor"};
  }
  return d;
}

template <typename StringOf, typename FlagOf>
void TerminalDescription::take_capabilities(StringOf string_of, FlagOf flag_of) {
  using C = CompiledDescription;
  smcup_ = string_of(C::enter_ca_mode, "smcup");
  rmcup_ = string_of(C::exit_ca_mode, "rmcup");
  clear_ = string_of(C::clear_screen, "clear");
  civis_ = string_of(C::cursor_invisible, "civis");
  cnorm_ = string_of(C::cursor_normal, "cnorm");
  smacs_ = string_of(C::enter_alt_charset_mode, "smacs");
  rmacs_ = string_of(C::exit_alt_charset_mode, "rmacs");
  enacs_ = string_of(C::ena_acs, "enacs");
  cup_ = string_of(C::cursor_address, "cup");
  const std::string acsc = string_of(C::acs_chars, "acsc");
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) acs_[acsc[i]] = acsc[i + 1];
  last_cell_scrolls_ =
      flag_of(C::auto_right_margin, "am") && !flag_of(C::eat_newline_glitch, "xenl");
}

std::optional<std::string> TerminalDescription::fallback_note() const {
  if (!fallback_from_) return std::nullopt;
  return "the terminal type '" + visible_text(*fallback_from_) +
         "' is not in the terminal database; the page was drawn as for " + type_;
}

std::optional<char> TerminalDescription::line_drawing(char vt100_letter) const {
  const auto found = acs_.find(vt100_letter);
  if (found == acs_.end() || smacs_.empty()) return std::nullopt;
  return found->second;
}

std::string TerminalDescription::move_to(int row, int column) const {
  // The usual ANSI form is written directly; any other is expanded by the database's
  // own parameter machine.
  if (cup_ == kAnsiCursorAddress) {
    return cursor_to(row, column);
  }
  // Only a description the library loaded moves the cursor another way, so the
  // library's functions are there.
  const char* expanded = terminfo_functions().value().tiparm(cup_.c_str(), row, column);
  return expanded != nullptr ? without_padding(expanded) : std::string();
}

}  // namespace zant::host
