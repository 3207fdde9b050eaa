// What the name of the user's locale for characters says of the characters it writes,
// read without taking the locale up: a name is "language[_territory][.codeset][@modifier]",
// the codeset compared as the C library compares it (letters and digits only, the
// letters in either case: "UTF-8" and "utf8" are one).
//
// Implements [x] a locale's name -> its character set, as far as the name says [ ] taking
// the locale up (take_up_character_locale)
#pragma once

#include <cstdint>
#include <string_view>

namespace zant::host {

enum class LocaleCharacters : std::uint8_t {
  c_library,    // none, "C" or "POSIX": the C library's own locale, which is not UTF-8
  named_utf8,   // the name says UTF-8 ("en_GB.UTF-8", "C.utf8")
  named_other,  // the name says another character set ("de_DE.ISO-8859-1")
  unnamed,      // the name says none ("en_GB"): only the locale itself tells
};

// `name`: the first of LC_ALL, LC_CTYPE and LANG that is set and not empty; empty where
// none is.
LocaleCharacters characters_by_locale_name(std::string_view name);

}  // namespace zant::host
