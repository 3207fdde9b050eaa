/*
 * Sorts a locale's name by its text alone: fixed names first, then paths and names without a
 * codeset, then the codeset in reduced form.
 */
#include "host/posix/locale_name.hpp"

#include <string>

namespace zant::host {

LocaleCharacters characters_by_locale_name(std::string_view name) {
  if (name.empty() || name == "C" || name == "POSIX") return LocaleCharacters::c_library;
  // A path names the locale's files themselves.
  if (name.find('/') != std::string_view::npos) return LocaleCharacters::unnamed;
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return LocaleCharacters::unnamed;
  // In "de_DE.ISO-8859-1@euro" the dot is at 5 and the @ at 16, so 10 characters are taken;
  // without an @ the count is huge and substr stops at the end.
  const std::string_view codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
  std::string compared;
  for (const char c : codeset) {
    if (c >= 'A' && c <= 'Z') {
      compared += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      compared += c;
    }
  }
  if (compared.empty()) return LocaleCharacters::unnamed;
  return compared == "utf8" ? LocaleCharacters::named_utf8 : LocaleCharacters::named_other;
}

}  // namespace zant::host
