// The libraries the program opens itself at their first use, here opened by the file
// names the build found (ZANT_TEST_ZLIB_SONAME, ZANT_TEST_TINFO_SONAME), whatever the
// program itself links: what a table of functions taken from a library does, and the one
// line a library that cannot be had gives instead of a crash.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/posix/shared_library.hpp"
#include "host/posix/zlib_library.hpp"
#include "host/terminal/terminfo_library.hpp"

namespace zant::host {
namespace {

constexpr const char* kNoSuchLibrary = "libzant-no-such-library.so.1";

TEST(SharedLibrary, FindsTheFunctionsOfALibraryOpenedByItsSoname) {
  const Result<SharedLibrary> opened = SharedLibrary::open(ZANT_TEST_ZLIB_SONAME);
  ASSERT_TRUE(opened.ok()) << opened.reason();
  decltype(&::crc32) crc = nullptr;
  std::string missing;
  opened.value().look_up(crc, "crc32", missing);
  ASSERT_NE(crc, nullptr) << missing;
  const std::string_view check = "123456789";
  EXPECT_EQ(crc(0, reinterpret_cast<const Bytef*>(check.data()), static_cast<uInt>(check.size())),
            0xCBF43926u);
}

// A table is looked up whole and checked once: the first function missing is the one
// said, and the functions found are kept.
TEST(SharedLibrary, NamesTheFirstFunctionMissing) {
  const Result<SharedLibrary> opened = SharedLibrary::open(ZANT_TEST_ZLIB_SONAME);
  ASSERT_TRUE(opened.ok()) << opened.reason();
  void (*first)() = nullptr;
  void (*second)() = nullptr;
  decltype(&::crc32) crc = nullptr;
  std::string missing;
  opened.value().look_up(first, "zant_no_such_function", missing);
  opened.value().look_up(crc, "crc32", missing);
  opened.value().look_up(second, "zant_no_such_function_either", missing);
  EXPECT_EQ(first, nullptr);
  EXPECT_NE(crc, nullptr);
  EXPECT_NE(missing.find(std::string(ZANT_TEST_ZLIB_SONAME) + " has no zant_no_such_function "),
            std::string::npos)
      << missing;
  EXPECT_EQ(missing.find("either"), std::string::npos) << missing;
}

// Each way a library cannot be had is one line that names the library and says why,
// as the loader said it; never a crash, never a table with holes.
TEST(SharedLibrary, ALibraryThatCannotBeHadIsOneLineSayingWhy) {
  struct Case {
    std::string reason;
    std::string expected_start;
    std::string expected_within;
  };
  const Case cases[] = {
      {SharedLibrary::open(kNoSuchLibrary).reason(), kNoSuchLibrary,
       "cannot open shared object file"},
      {open_zlib(kNoSuchLibrary).why_not, std::string("zlib cannot be opened: ") + kNoSuchLibrary,
       "cannot open shared object file"},
      {open_terminfo(kNoSuchLibrary).reason(),
       std::string("the terminal database's library cannot be opened: ") + kNoSuchLibrary,
       "cannot open shared object file"},
      {open_zlib(ZANT_TEST_TINFO_SONAME).why_not,
       std::string("zlib is not usable: ") + ZANT_TEST_TINFO_SONAME + " has no crc32 ", ""},
      {open_terminfo(ZANT_TEST_ZLIB_SONAME).reason(),
       std::string("the terminal database's library is not usable: ") + ZANT_TEST_ZLIB_SONAME +
           " has no setupterm ",
       ""},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.reason.starts_with(c.expected_start)) << c.reason;
    EXPECT_NE(c.reason.find(c.expected_within), std::string::npos) << c.reason;
    EXPECT_EQ(c.reason.find('\n'), std::string::npos) << c.reason;
  }
  EXPECT_FALSE(open_zlib(kNoSuchLibrary).functions.has_value());
}

// zlib's table, taken from the library, compresses as the PNG writer calls it: the
// stream it makes is zlib's own, read back by the linked zlib.
TEST(ZlibLibrary, TheOpenedFunctionsCompressAsThePngWriterCallsThem) {
  const ZlibAccess access = open_zlib(ZANT_TEST_ZLIB_SONAME);
  ASSERT_TRUE(access.functions.has_value()) << access.why_not;
  const ZlibFunctions& zlib = *access.functions;
  std::vector<Bytef> data(4000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<Bytef>(i % 7 == 0 ? i : 0);
  z_stream stream{};
  ASSERT_EQ(zlib.deflate_init2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY,
                               ZLIB_VERSION, static_cast<int>(sizeof(z_stream))),
            Z_OK);
  std::vector<Bytef> compressed(zlib.deflate_bound(&stream, static_cast<uLong>(data.size())));
  stream.next_in = data.data();
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = compressed.data();
  stream.avail_out = static_cast<uInt>(compressed.size());
  ASSERT_EQ(zlib.deflate(&stream, Z_FINISH), Z_STREAM_END);
  compressed.resize(stream.total_out);
  EXPECT_EQ(zlib.deflate_end(&stream), Z_OK);

  std::vector<Bytef> read_back(data.size());
  uLongf read_length = static_cast<uLongf>(read_back.size());
  ASSERT_EQ(uncompress(read_back.data(), &read_length, compressed.data(),
                       static_cast<uLong>(compressed.size())),
            Z_OK);
  EXPECT_EQ(read_back, data);
}

// The terminal database's table, taken from the library, reads a description as
// TerminalDescription calls it.
TEST(TerminfoLibrary, TheOpenedFunctionsReadADescription) {
  const Result<TerminfoFunctions> opened = open_terminfo(ZANT_TEST_TINFO_SONAME);
  ASSERT_TRUE(opened.ok()) << opened.reason();
  const TerminfoFunctions& terminfo = opened.value();
  int error = 0;
  ASSERT_EQ(terminfo.setupterm("xterm", -1, &error), 0) << error;
  const char* cup = terminfo.tigetstr("cup");
  ASSERT_NE(cup, nullptr);
  ASSERT_NE(cup, reinterpret_cast<char*>(-1));
  EXPECT_STREQ(terminfo.tiparm(cup, 4, 9), "\x1b[5;10H");
  EXPECT_GT(terminfo.tigetflag("am"), 0);
  (void)terminfo.del_curterm(terminfo.set_curterm(nullptr));
}

}  // namespace
}  // namespace zant::host
