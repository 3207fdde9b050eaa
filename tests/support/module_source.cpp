/*
 * Finds a call by its text in a module file and compares that place with a CallSite. Both sides
 * number the files from 1 in the order of kModuleFiles, and a site's offset holds the line
 * multiplied by kCallSiteColumns plus the column.
 */
#include "support/module_source.hpp"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include "support/text_file.hpp"

namespace zant::testing {

SourcePlace place_in_source(const std::string& module_file, const std::string& needle) {
  const std::optional<std::string> text =
      read_text_file(std::string(ZANT_SOURCE_DIR) + "/" + module_file);
  EXPECT_TRUE(text.has_value()) << module_file;
  std::istringstream source(text.value_or(""));
  SourcePlace place;
  std::uint16_t number = 1;
  for (std::string_view name : kModuleFiles) {
    // A file not in the list leaves segment 0, which no listed file has.
    if (name == module_file) place.segment = number;
    ++number;
  }
  std::string line;
  for (std::uint32_t line_number = 1; std::getline(source, line); ++line_number) {
    if (line.find(needle) != std::string::npos) {
      place.line = line_number;
      return place;
    }
  }
  ADD_FAILURE() << "no line with " << needle << " in " << module_file;
  return place;
}

bool site_is_at(CallSite site, SourcePlace place) {
  // The integer division drops the column.
  return site.segment == place.segment && site.offset / kCallSiteColumns == place.line;
}

std::string address_text(CallSite site) {
  std::ostringstream text;
  // setw holds for one number only, hence its repetition: segment 1 with offset 42 gives
  // "0001:002A".
  text << std::uppercase << std::hex << std::setfill('0') << std::setw(4) << site.segment << ':'
       << std::setw(4) << site.offset;
  return text.str();
}

}  // namespace zant::testing
