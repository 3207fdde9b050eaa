#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/terminal/terminal_description.hpp"
#include "host/terminal/terminfo_file.hpp"
#include "host/terminal/terminfo_library.hpp"

namespace zant::host {
namespace {

using C = CompiledDescription;

constexpr C::String kStrings[] = {C::clear_screen,
                                  C::cursor_address,
                                  C::cursor_invisible,
                                  C::cursor_normal,
                                  C::enter_alt_charset_mode,
                                  C::enter_ca_mode,
                                  C::exit_alt_charset_mode,
                                  C::exit_ca_mode,
                                  C::acs_chars,
                                  C::ena_acs};
constexpr const char* kStringNames[] = {"clear", "cup",   "civis", "cnorm", "smacs",
                                        "smcup", "rmacs", "rmcup", "acsc",  "enacs"};

// Where the environment says the database is: TERMINFO, HOME, TERMINFO_DIRS.
TerminfoPlaces places(std::optional<std::string> terminfo, std::optional<std::string> home = {},
                      std::optional<std::string> terminfo_dirs = {}) {
  TerminfoPlaces p;
  p.terminfo = std::move(terminfo);
  p.home = std::move(home);
  p.terminfo_dirs = std::move(terminfo_dirs);
  return p;
}

// A compiled description written by hand: the header, the names, the flags, the
// numbers and the strings, in the 16-bit form or the 32-bit one.
struct FileParts {
  int magic = 0432;
  std::string names = "test|a test terminal";
  std::vector<std::int8_t> flags;
  std::vector<std::int32_t> numbers;
  std::vector<std::optional<std::string>> strings;
};

void put_short(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

std::string compiled_file(const FileParts& parts) {
  std::string table;
  std::vector<int> offsets;
  for (const auto& s : parts.strings) {
    offsets.push_back(s ? static_cast<int>(table.size()) : -1);
    if (s) table += *s + '\0';
  }
  std::string out;
  put_short(out, parts.magic);
  put_short(out, static_cast<int>(parts.names.size() + 1));
  put_short(out, static_cast<int>(parts.flags.size()));
  put_short(out, static_cast<int>(parts.numbers.size()));
  put_short(out, static_cast<int>(parts.strings.size()));
  put_short(out, static_cast<int>(table.size()));
  out += parts.names + '\0';
  for (const std::int8_t flag : parts.flags) out += static_cast<char>(flag);
  if (out.size() % 2 != 0) out += '\0';
  for (const std::int32_t number : parts.numbers) {
    put_short(out, number & 0xFFFF);
    if (parts.magic == 01036) put_short(out, (number >> 16) & 0xFFFF);
  }
  for (const int offset : offsets) put_short(out, offset);
  return out + table;
}

// A description with every string the back end reads up to acsc, cup the ANSI one.
FileParts ansi_terminal(int magic) {
  FileParts parts;
  parts.magic = magic;
  parts.flags = {0, 1, 0, 0, 1};  // am and xenl
  parts.numbers = {80, 70000, 24};
  parts.strings.resize(C::acs_chars + 1);
  parts.strings[C::cursor_address] = "\x1b[%i%p1%d;%p2%dH";
  parts.strings[C::enter_ca_mode] = "\x1b[?1049h";
  parts.strings[C::clear_screen] = "\x1b[H\x1b[2J$<50>";
  parts.strings[C::acs_chars] = "qqxx";
  return parts;
}

// Both forms read the same; the numbers' width moves where the strings are, so a
// reading that takes the wrong width finds none of them.
TEST(CompiledDescription, ReadsBothFormsOfTheFile) {
  for (const int magic : {0432, 01036}) {
    const auto d = C::parse(compiled_file(ansi_terminal(magic)));
    ASSERT_TRUE(d.has_value()) << magic;
    EXPECT_EQ(d->string(C::cursor_address), "\x1b[%i%p1%d;%p2%dH") << magic;
    EXPECT_EQ(d->string(C::enter_ca_mode), "\x1b[?1049h") << magic;
    EXPECT_EQ(d->string(C::clear_screen), "\x1b[H\x1b[2J$<50>") << magic;
    EXPECT_EQ(d->string(C::acs_chars), "qqxx") << magic;
    EXPECT_FALSE(d->string(C::cursor_invisible).has_value()) << magic;
    EXPECT_FALSE(d->string(C::ena_acs).has_value()) << "beyond the file's strings";
    EXPECT_TRUE(d->flag(C::auto_right_margin)) << magic;
    EXPECT_TRUE(d->flag(C::eat_newline_glitch)) << magic;
  }
}

// The flags' padding byte: names and flags of an odd length are followed by one, an
// even one by none. Reading it wrongly shifts every string by a byte.
TEST(CompiledDescription, PadsToAnEvenByteOnlyWhereNeeded) {
  for (const std::string names : {"ab", "abc"}) {
    for (const std::size_t flags : {std::size_t{2}, std::size_t{3}}) {
      FileParts parts = ansi_terminal(0432);
      parts.names = names;
      parts.flags.assign(flags, 0);
      const auto d = C::parse(compiled_file(parts));
      ASSERT_TRUE(d.has_value()) << names << flags;
      EXPECT_EQ(d->string(C::enter_ca_mode), "\x1b[?1049h") << names << " " << flags;
    }
  }
}

// A file that is not whole, or not a description, is not read; the library is asked.
TEST(CompiledDescription, RefusesWhatIsNotADescription) {
  const std::string whole = compiled_file(ansi_terminal(0432));
  std::string wrong_magic = whole;
  wrong_magic[0] = 0x1B;
  std::string negative_count = whole;
  negative_count[9] = static_cast<char>(0x80);  // the strings' count
  FileParts unterminated = ansi_terminal(0432);
  std::string no_end = compiled_file(unterminated);
  no_end.pop_back();  // the table's last string loses its NUL
  no_end[10] = static_cast<char>(no_end[10] - 1);
  struct Case {
    std::string bytes;
    const char* what;
  };
  const Case cases[] = {
      {"", "empty"},
      {whole.substr(0, 11), "a header cut short"},
      {whole.substr(0, whole.size() - 1), "the string table cut short"},
      {wrong_magic, "another magic number"},
      {negative_count, "a negative count"},
      {no_end, "a string without its end"},
  };
  for (const Case& c : cases) EXPECT_FALSE(C::parse(c.bytes).has_value()) << c.what;
}

TEST(TerminfoDirectories, AreSearchedInTheLibrarysOrderEachOnce) {
  struct Case {
    TerminfoPlaces places;
    std::optional<std::vector<std::string>> expected;
    const char* what;
  };
  const std::vector<std::string> system{"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  const auto with_system = [&](std::vector<std::string> first) {
    for (const std::string& d : system) {
      if (std::ranges::find(first, d) == first.end()) first.push_back(d);
    }
    return first;
  };
  const Case cases[] = {
      {{}, system, "nothing set"},
      {places("/t", "/h", "/a:/b"), with_system({"/t", "/h/.terminfo", "/a", "/b"}),
       "every place, in the library's order"},
      {places("", "", ""), system, "empty values as unset"},
      {places({}, {}, "/usr/share/terminfo:/a:/a"), with_system({"/usr/share/terminfo", "/a"}),
       "a directory named twice searched once, where it first comes"},
      {places({}, {}, "/a::/b"), std::nullopt, "an empty item: the library's own directory"},
      {places({}, {}, "/a:"), std::nullopt, "an empty last item"},
  };
  for (const Case& c : cases) EXPECT_EQ(terminfo_directories(c.places), c.expected) << c.what;
}

class TerminfoFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    directory_ =
        std::filesystem::temp_directory_path() / ("zant-terminfo-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory_ / "t");
  }
  void TearDown() override {
    std::filesystem::remove_all(directory_);
    close(slave_);
    close(master_);
  }
  void write_entry(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(directory_ / name.substr(0, 1));
    std::ofstream(directory_ / name.substr(0, 1) / name, std::ios::binary) << bytes;
  }
  int master_ = -1;
  int slave_ = -1;
  std::filesystem::path directory_;
};

// Every description in the system's database reads as the terminal library reads it:
// each string the back end uses, and the two flags.
TEST_F(TerminfoFileTest, EveryDescriptionOnTheSystemReadsAsTheLibraryReadsIt) {
  const Result<TerminfoFunctions>& library = terminfo_functions();
  ASSERT_TRUE(library.ok()) << library.reason();
  const TerminfoFunctions& terminfo = library.value();
  std::vector<std::string> names;
  for (const char* root : {"/lib/terminfo", "/usr/share/terminfo"}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error)) {
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
  }
  if (names.empty()) GTEST_SKIP() << "skipped: no terminal database on this system";
  std::size_t compared = 0;
  for (const std::string& name : names) {
    int error = 0;
    const bool loaded = terminfo.setupterm(name.c_str(), slave_, &error) == 0;
    // A type the library refuses (a printing terminal, a generic one) may be loaded all
    // the same: whatever it holds is let go.
    if (!loaded) {
      if (struct term* refused = terminfo.set_curterm(nullptr)) (void)terminfo.del_curterm(refused);
      continue;
    }
    const auto compiled = read_compiled_description(name, {});
    ASSERT_TRUE(compiled.has_value()) << name << " is read by the library only";
    for (std::size_t i = 0; i < std::size(kStrings); ++i) {
      const char* value = terminfo.tigetstr(kStringNames[i]);
      const bool present = value != nullptr && value != reinterpret_cast<char*>(-1);
      EXPECT_EQ(compiled->string(kStrings[i]),
                present ? std::optional<std::string>(value) : std::nullopt)
          << name << " " << kStringNames[i];
    }
    EXPECT_EQ(compiled->flag(C::auto_right_margin), terminfo.tigetflag("am") > 0) << name;
    EXPECT_EQ(compiled->flag(C::eat_newline_glitch), terminfo.tigetflag("xenl") > 0) << name;
    (void)terminfo.del_curterm(terminfo.set_curterm(nullptr));
    ++compared;
  }
  EXPECT_GT(compared, 0u);
}

// TERMINFO's directory comes first, as the library takes it; the description read from
// it is the one drawn with, its padding taken out.
TEST_F(TerminfoFileTest, TheEnvironmentsDirectoryComesFirst) {
  FileParts parts = ansi_terminal(01036);
  parts.strings[C::enter_ca_mode] = "\x1b[?47h";
  write_entry("xterm", compiled_file(parts));
  const auto loaded =
      TerminalDescription::load(std::string("xterm"), slave_, places(directory_.string()));
  ASSERT_TRUE(loaded.ok()) << loaded.reason();
  EXPECT_EQ(loaded.value().enter_alternate_screen(), "\x1b[?47h");
  EXPECT_EQ(loaded.value().clear(), "\x1b[H\x1b[2J");
  EXPECT_TRUE(loaded.value().last_cell_scrolls() == false) << "am with xenl";
  EXPECT_EQ(loaded.value().move_to(1, 2), "\x1b[2;3H");
}

// What the file reading does not take is left to the library: a name that is a path
// (which the library refuses), a command character the library would put in, a cursor
// movement only the library can expand, a file that is not a description.
TEST_F(TerminfoFileTest, WhatTheFileCannotSayIsLeftToTheLibrary) {
  FileParts other_cup = ansi_terminal(0432);
  other_cup.strings[C::cursor_address] = "\x1b[%i%p1%d;%p2%df";
  write_entry("otherxterm", compiled_file(other_cup));
  write_entry("brokenxterm", "not a description");
  write_entry("tt", compiled_file(ansi_terminal(0432)));
  const TerminfoPlaces here = places(directory_.string());
  EXPECT_TRUE(read_compiled_description("tt", here).has_value());
  for (const char* name : {"../t/tt", "t/tt", ".", "..", ""}) {
    EXPECT_FALSE(read_compiled_description(name, here).has_value()) << name;
  }
  TerminfoPlaces with_cc = here;
  with_cc.command_character = "%";
  EXPECT_FALSE(read_compiled_description("tt", with_cc).has_value()) << "CC=%";
  with_cc.command_character = "gcc";
  EXPECT_TRUE(read_compiled_description("tt", with_cc).has_value()) << "CC=gcc";
  EXPECT_FALSE(read_compiled_description("brokenxterm", here).has_value());

  // The library, which does not read this directory, does not know these types: each
  // is drawn as a stand-in, as the library says.
  for (const char* name : {"otherxterm", "brokenxterm"}) {
    const auto loaded = TerminalDescription::load(std::string(name), slave_, here);
    ASSERT_TRUE(loaded.ok()) << name << ": " << loaded.reason();
    EXPECT_EQ(loaded.value().fallback_from(), std::optional<std::string>(name)) << name;
  }
}

}  // namespace
}  // namespace zant::host
