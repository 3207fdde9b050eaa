#include <gtest/gtest.h>

#include "host/posix/locale_name.hpp"

namespace zant::host {
namespace {

// The name says UTF-8 however the C library lets it be written; a name that says
// nothing of its characters, or a path, is left to the locale itself. A wrong reading
// draws the page in UTF-8 for a locale that writes Latin-1, or the other way round,
// until the locale is taken up.
TEST(LocaleName, SaysWhatTheNameSaysOfItsCharacters) {
  struct Case {
    const char* name;
    LocaleCharacters expected;
  };
  const Case cases[] = {
      {"", LocaleCharacters::c_library},
      {"C", LocaleCharacters::c_library},
      {"POSIX", LocaleCharacters::c_library},
      {"C.UTF-8", LocaleCharacters::named_utf8},
      {"C.utf8", LocaleCharacters::named_utf8},
      {"en_GB.UTF-8", LocaleCharacters::named_utf8},
      {"sr_RS.utf8@latin", LocaleCharacters::named_utf8},
      {"de_DE.Utf_8", LocaleCharacters::named_utf8},
      {"de_DE.ISO-8859-1", LocaleCharacters::named_other},
      {"de_DE@euro", LocaleCharacters::unnamed},
      {"en_GB", LocaleCharacters::unnamed},
      {"en_GB.", LocaleCharacters::unnamed},
      {"ja_JP.eucJP", LocaleCharacters::named_other},
      {"./my.UTF-8", LocaleCharacters::unnamed},
      {"c", LocaleCharacters::unnamed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(characters_by_locale_name(c.name), c.expected) << '"' << c.name << '"';
  }
}

}  // namespace
}  // namespace zant::host
