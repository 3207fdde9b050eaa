/*
 * Checks how the program's request and host settings are read from command-line arguments and
 * environment variables, without touching the real environment. The tests call read, which hands
 * read_program_options a lookup over a map, so a variable can be unset or set but empty. Accepted
 * input is compared with the expected options; refused input must fail with a one-line reason that
 * quotes what was wrong. The last two tests look at the version and usage texts themselves,
 * including the width of the help.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/run/options.hpp"

namespace zant::host {
namespace {

Result<ProgramOptions> read(std::vector<std::string_view> arguments,
                            std::map<std::string, std::string> environment) {
  return read_program_options(arguments, [&](std::string_view name) -> std::optional<std::string> {
    const auto found = environment.find(std::string(name));
    // Unset gives nullopt while set but empty gives an empty string, so the tests can put both to
    // the reader and see that it treats them alike.
    if (found == environment.end()) return std::nullopt;
    return found->second;
  });
}

// Every setting: its values, its default when unset and when empty, and a refusal that
// names the setting, the value and what it takes, in one line.
TEST(ProgramOptions, ReadEverySettingTheSameWay) {
  struct Case {
    std::map<std::string, std::string> environment;
    DisplayChoice display;
    PixelShape shape;
    GraphicsChoice graphics;
    PageScaling scaling = PageScaling::fit;
  };
  const Case accepted[] = {
      {{}, DisplayChoice::automatic, PixelShape::tall, GraphicsChoice::automatic},
      {{{"ZANT_DISPLAY", ""}, {"ZANT_ASPECT", ""}, {"ZANT_GRAPHICS", ""}},
       DisplayChoice::automatic,
       PixelShape::tall,
       GraphicsChoice::automatic},
      {{{"ZANT_DISPLAY", "window"}},
       DisplayChoice::window,
       PixelShape::tall,
       GraphicsChoice::automatic},
      {{{"ZANT_DISPLAY", "terminal"}, {"ZANT_GRAPHICS", "kitty"}},
       DisplayChoice::terminal,
       PixelShape::tall,
       GraphicsChoice::kitty},
      {{{"ZANT_DISPLAY", "offscreen"}, {"ZANT_ASPECT", "square"}},
       DisplayChoice::offscreen,
       PixelShape::square,
       GraphicsChoice::automatic},
      {{{"ZANT_DISPLAY", "none"}, {"ZANT_ASPECT", "4:3"}, {"ZANT_GRAPHICS", "cells"}},
       DisplayChoice::none,
       PixelShape::tall,
       GraphicsChoice::cells},
      {{{"ZANT_DISPLAY", "auto"}, {"ZANT_GRAPHICS", "sixel"}},
       DisplayChoice::automatic,
       PixelShape::tall,
       GraphicsChoice::sixel},
      {{{"ZANT_SCALE", "whole"}, {"ZANT_ASPECT", "square"}},
       DisplayChoice::automatic,
       PixelShape::square,
       GraphicsChoice::automatic,
       PageScaling::whole},
      {{{"ZANT_SCALE", "fit"}},
       DisplayChoice::automatic,
       PixelShape::tall,
       GraphicsChoice::automatic,
       PageScaling::fit},
      {{{"ZANT_SCALE", ""}},
       DisplayChoice::automatic,
       PixelShape::tall,
       GraphicsChoice::automatic,
       PageScaling::fit},
  };
  for (const Case& c : accepted) {
    const Result<ProgramOptions> got = read({}, c.environment);
    ASSERT_TRUE(got.ok()) << got.reason();
    EXPECT_EQ(got.value().request, Request::run);
    EXPECT_EQ(got.value().host.display, c.display);
    EXPECT_EQ(got.value().host.shape, c.shape);
    EXPECT_EQ(got.value().host.graphics, c.graphics);
    EXPECT_EQ(got.value().host.scaling, c.scaling);
  }

  // Near misses show that values are matched exactly: "AUTO" and "Sixel" differ in case, " auto"
  // by a leading space, and "4x3" by one character from the accepted "4:3".
  const std::pair<std::string, std::string> refused[] = {
      {"ZANT_DISPLAY", "windows"}, {"ZANT_DISPLAY", "AUTO"},  {"ZANT_DISPLAY", " auto"},
      {"ZANT_ASPECT", "bogus"},    {"ZANT_ASPECT", "4x3"},    {"ZANT_GRAPHICS", "iterm"},
      {"ZANT_GRAPHICS", "Sixel"},  {"ZANT_SCALE", "integer"}, {"ZANT_SCALE", "Whole"},
      {"ZANT_SCALE", "2"},
  };
  for (const auto& [name, value] : refused) {
    const Result<ProgramOptions> got = read({}, {{name, value}});
    ASSERT_FALSE(got.ok()) << name << "=" << value;
    EXPECT_NE(got.reason().find(name), std::string::npos) << got.reason();
    // With the quotes in the search, " auto" must come back with its leading space; a message that
    // trimmed the value would fail.
    EXPECT_NE(got.reason().find("'" + value + "'"), std::string::npos) << got.reason();
    EXPECT_NE(got.reason().find("use "), std::string::npos) << got.reason();
    EXPECT_EQ(got.reason().find('\n'), std::string::npos) << got.reason();
  }
}

TEST(ProgramOptions, TakeTheSnapshotPathAsItIs) {
  EXPECT_EQ(read({}, {}).value().host.snapshot_path, std::nullopt);
  EXPECT_EQ(read({}, {{"ZANT_SNAPSHOT", ""}}).value().host.snapshot_path, std::nullopt);
  EXPECT_EQ(read({}, {{"ZANT_SNAPSHOT", " a b.png"}}).value().host.snapshot_path, " a b.png");
}

// The locale for characters is the C library's: LC_ALL before LC_CTYPE before LANG, an
// empty one as unset.
TEST(ProgramOptions, TakeTheCharacterLocaleAsTheCLibraryDoes) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::optional<std::string> expected;
  };
  // The rows climb the precedence: with LANG=a, LC_CTYPE=b and LC_ALL=c the answer is c, and
  // emptying the last two falls back to a. LC_MESSAGES and LANGUAGE have no say over characters,
  // so alone they give no locale.
  const Case cases[] = {
      {{}, std::nullopt},
      {{{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_CTYPE", "C"}}, "C"},
      {{{"LANG", "a"}, {"LC_CTYPE", "b"}, {"LC_ALL", "c"}}, "c"},
      {{{"LANG", "a"}, {"LC_CTYPE", ""}, {"LC_ALL", ""}}, "a"},
      {{{"LC_MESSAGES", "a"}, {"LANGUAGE", "b"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read({}, c.environment).value().host.session.character_locale, c.expected)
        << ::testing::PrintToString(c.environment);
  }
}

// --help and --version are answered whatever the settings say; anything else on the
// command line is refused, since the page takes no arguments.
TEST(ProgramOptions, AnswerHelpAndVersionAndRefuseOtherArguments) {
  // With a setting that names no display, a reader that checked the settings before the arguments
  // would refuse here instead of answering.
  const std::map<std::string, std::string> broken{{"ZANT_DISPLAY", "bogus"}};
  EXPECT_EQ(read({"--help"}, broken).value().request, Request::help);
  EXPECT_EQ(read({"-h"}, {}).value().request, Request::help);
  EXPECT_EQ(read({"--version"}, broken).value().request, Request::version);
  // Both asked for: the help wins, in either order.
  EXPECT_EQ(read({"--version", "--help"}, {}).value().request, Request::help);
  EXPECT_EQ(read({"--help", "--version"}, {}).value().request, Request::help);
  // Neither the first nor the last argument decides, the short form counts as --help, and a
  // repeated argument is no error.
  EXPECT_EQ(read({"--version", "-h", "--version"}, {}).value().request, Request::help);

  // Close to the accepted forms but not equal: "--helpme" must not pass as a prefix match, "-v" is
  // no short form of --version, and an empty argument is refused, quoted as '', rather than
  // skipped.
  for (const std::string_view argument : {"foo", "-", "--", "--helpme", "-v", ""}) {
    const Result<ProgramOptions> got = read({argument}, {});
    ASSERT_FALSE(got.ok()) << argument;
    EXPECT_NE(got.reason().find("'" + std::string(argument) + "'"), std::string::npos);
    EXPECT_EQ(got.reason().find('\n'), std::string::npos);
  }
  EXPECT_FALSE(read({"--help", "foo"}, {}).ok())
      << "a wrong argument is refused even beside --help";
}

TEST(ProgramOptions, VersionAndUsageNameTheProgram) {
  // rfind with position 0 can match at the start alone, so this is a test for a prefix.
  EXPECT_EQ(version_text().rfind("zant ", 0), 0u);
  EXPECT_EQ(version_text().back(), '\n');
  for (const char* mentioned :
       {"--help", "--version", "ZANT_DISPLAY", "ZANT_GRAPHICS", "ZANT_ASPECT", "ZANT_SCALE",
        "ZANT_SNAPSHOT", "NO87", "Exit status"}) {
    EXPECT_NE(usage_text().find(mentioned), std::string::npos) << mentioned;
  }
}

// --help fits a terminal of 80 columns: a line one column wider wraps there, and the
// help reads as a ragged mess. Every value of every setting is still listed in it.
TEST(ProgramOptions, UsageFitsEightyColumns) {
  const std::string usage = usage_text();
  // The loop below relies on this: without a closing newline find would return npos, end + 1 would
  // wrap to 0 and the scan would start over without end.
  ASSERT_EQ(usage.back(), '\n');
  std::size_t line_number = 1;
  for (std::size_t start = 0; start < usage.size(); ++line_number) {
    const std::size_t end = usage.find('\n', start);
    const std::string line = usage.substr(start, end - start);
    EXPECT_LE(line.size(), 80u) << "line " << line_number << ": " << line;
    // A tab is one byte but can move the cursor by up to eight columns, so the width check above
    // would miss it.
    EXPECT_EQ(line.find('\t'), std::string::npos) << "line " << line_number;
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "line " << line_number << ": " << line;
    start = end + 1;
  }
  for (const char* value : {"offscreen", "kitty", "cells", "square", "fit", "whole"}) {
    EXPECT_NE(usage.find(value), std::string::npos) << value;
  }
}

}  // namespace
}  // namespace zant::host
