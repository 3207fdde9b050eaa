#include "host/terminal/terminfo_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

namespace zant::host {

namespace {

// The directories the library is built to search after the environment's.
constexpr std::array<std::string_view, 3> kSystemDirectories{"/etc/terminfo", "/lib/terminfo",
                                                             "/usr/share/terminfo"};

// The compiled forms, by their first two bytes: numbers of 16 bits, or of 32.
constexpr int kMagicShortNumbers = 0432;
constexpr int kMagicLongNumbers = 01036;
constexpr std::size_t kHeaderBytes = 12;
// Larger than any description the database's compiler writes.
constexpr std::size_t kLargestFile = 32768;

constexpr std::int16_t kAbsent = -1;
constexpr std::int16_t kCancelled = -2;

std::int16_t short_at(std::string_view bytes, std::size_t at) {
  const auto low = static_cast<unsigned char>(bytes[at]);
  const auto high = static_cast<unsigned char>(bytes[at + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

void add_once(std::vector<std::string>& directories, std::string directory) {
  if (std::ranges::find(directories, directory) == directories.end()) {
    directories.push_back(std::move(directory));
  }
}

// A type the library would look up as a file name of its own: not empty, no directory
// in it, not "." or "..".
bool is_plain_name(std::string_view type) {
  return !type.empty() && type != "." && type != ".." && type.find('/') == std::string_view::npos;
}

// The whole file, when it can be read and is no larger than a description can be.
std::optional<std::string> file_contents(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> contents;
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
      static_cast<std::size_t>(status.st_size) <= kLargestFile) {
    // One byte more than the file's size, so that a file that grew is seen whole or
    // not taken.
    std::string bytes(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t length = 0;
    ssize_t got = 0;
    while (length < bytes.size() &&
           ((got = read(fd, bytes.data() + length, bytes.size() - length)) > 0 ||
            (got < 0 && errno == EINTR))) {
      if (got > 0) length += static_cast<std::size_t>(got);
    }
    if (got == 0 && length < bytes.size()) {
      bytes.resize(length);
      contents = std::move(bytes);
    }
  }
  close(fd);
  return contents;
}

}  // namespace

std::optional<std::vector<std::string>> terminfo_directories(const TerminfoPlaces& places) {
  std::vector<std::string> directories;
  if (places.terminfo && !places.terminfo->empty()) add_once(directories, *places.terminfo);
  if (places.home && !places.home->empty()) add_once(directories, *places.home + "/.terminfo");
  if (places.terminfo_dirs && !places.terminfo_dirs->empty()) {
    std::string_view list = *places.terminfo_dirs;
    while (true) {
      const std::size_t colon = list.find(':');
      const std::string_view item = list.substr(0, colon);
      if (item.empty()) return std::nullopt;
      add_once(directories, std::string(item));
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  for (const std::string_view directory : kSystemDirectories) {
    add_once(directories, std::string(directory));
  }
  return directories;
}

std::optional<CompiledDescription> CompiledDescription::parse(std::string bytes) {
  if (bytes.size() < kHeaderBytes) return std::nullopt;
  const int magic = short_at(bytes, 0);
  if (magic != kMagicShortNumbers && magic != kMagicLongNumbers) return std::nullopt;
  const std::size_t number_bytes = magic == kMagicLongNumbers ? 4 : 2;
  std::array<std::size_t, 5> counts{};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const std::int16_t count = short_at(bytes, 2 + 2 * i);
    if (count < 0) return std::nullopt;
    counts[i] = static_cast<std::size_t>(count);
  }
  const auto [name_bytes, flag_count, number_count, string_count, table_bytes] = counts;
  CompiledDescription description;
  std::size_t at = kHeaderBytes + name_bytes;
  description.flags_at_ = at;
  description.flag_count_ = flag_count;
  at += flag_count;
  if (at % 2 != 0) ++at;  // the numbers start on an even byte
  at += number_count * number_bytes;
  description.offsets_at_ = at;
  description.string_count_ = string_count;
  at += string_count * 2;
  description.table_at_ = at;
  if (at + table_bytes > bytes.size()) return std::nullopt;
  // Every string present starts inside the table and ends there.
  const std::string_view table = std::string_view(bytes).substr(at, table_bytes);
  for (std::size_t i = 0; i < string_count; ++i) {
    const std::int16_t offset = short_at(bytes, description.offsets_at_ + 2 * i);
    if (offset == kAbsent || offset == kCancelled) continue;
    if (offset < 0 || static_cast<std::size_t>(offset) >= table.size() ||
        table.find('\0', static_cast<std::size_t>(offset)) == std::string_view::npos) {
      return std::nullopt;
    }
  }
  description.bytes_ = std::move(bytes);
  return description;
}

bool CompiledDescription::flag(Flag number) const {
  if (number >= flag_count_) return false;
  return static_cast<std::int8_t>(bytes_[flags_at_ + number]) > 0;
}

std::optional<std::string_view> CompiledDescription::string(String number) const {
  if (number >= string_count_) return std::nullopt;
  const std::int16_t offset = short_at(bytes_, offsets_at_ + 2 * number);
  if (offset < 0) return std::nullopt;  // absent or cancelled
  return std::string_view(bytes_.c_str() + table_at_ + static_cast<std::size_t>(offset));
}

std::optional<CompiledDescription> read_compiled_description(std::string_view type,
                                                             const TerminfoPlaces& places) {
  if (!is_plain_name(type)) return std::nullopt;
  if (places.command_character && places.command_character->size() == 1) return std::nullopt;
  const std::optional<std::vector<std::string>> directories = terminfo_directories(places);
  if (!directories) return std::nullopt;
  const std::string leaf = std::string(1, type.front()) + "/" + std::string(type);
  for (const std::string& directory : *directories) {
    if (std::optional<std::string> contents = file_contents(directory + "/" + leaf)) {
      // A file the library could not read either ends its search as well; which of
      // them it then takes is the library's to say.
      return CompiledDescription::parse(std::move(*contents));
    }
  }
  return std::nullopt;
}

}  // namespace zant::host
