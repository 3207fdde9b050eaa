/*
 * Reads a file in blocks of up to 4096 bytes, in binary mode so that line ends stay as stored, and
 * closes it on every return.
 */
#include "support/text_file.hpp"

#include <cstdio>
#include <memory>

namespace zant::testing {

std::optional<std::string> read_text_file(const std::string& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) return std::nullopt;
  std::string text;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, count);
  // fread returns 0 both at the end and on an error; only this check tells them apart.
  if (std::ferror(file.get()) != 0) return std::nullopt;
  return text;
}

}  // namespace zant::testing
