// Fuzzes the reader that separates the terminal's answers from keys, on arbitrary byte
// streams.
//
// Properties:
//  - nothing lost, nothing invented: the key bytes with each answer put back where it
//    stood are the input, and what is held at the end is the rest of it;
//  - what is held never outgrows the longest answer, and no answer is longer;
//  - every answer has its kind's shape (its first and last bytes);
//  - how the bytes are cut into reads changes nothing: the whole stream at once, byte
//    by byte and in chunks of input-chosen sizes give the same key bytes, answers and
//    summary;
//  - the question is over exactly when a DA1 answer was among them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_check.hpp"
#include "host/vt/terminal_replies.hpp"

namespace zant::fuzz {
namespace {

using host::ReplyKind;
using host::TerminalReply;
using host::TerminalReplyReader;
using Bytes = std::span<const std::uint8_t>;

struct Outcome {
  std::vector<std::uint8_t> key_bytes;  // before what was held is released
  std::vector<TerminalReply> replies;
  host::TerminalReplies answers;
  bool question_over = false;
  std::vector<std::uint8_t> released;  // what was held at the end
};

template <typename NextSize>
Outcome read(Bytes stream, NextSize next_size) {
  TerminalReplyReader reader;
  Outcome outcome;
  std::size_t at = 0;
  while (at < stream.size()) {
    const std::size_t size = std::min(next_size(), stream.size() - at);
    reader.feed(stream.subspan(at, size), outcome.key_bytes, &outcome.replies);
    at += size;
  }
  reader.release_pending(outcome.released);
  require(!reader.pending(), "nothing is pending once released");
  outcome.answers = reader.answers();
  outcome.question_over = reader.question_over();
  return outcome;
}

void check_shapes(const Outcome& outcome) {
  bool saw_device_attributes = false;
  std::size_t keys_before = 0;
  for (const TerminalReply& reply : outcome.replies) {
    if (reply.bytes.size() > host::kLongestReply) property_failed("an answer too long");
    if (reply.key_bytes_before < keys_before || reply.key_bytes_before > outcome.key_bytes.size()) {
      property_failed("an answer out of order among the keys");
    }
    keys_before = reply.key_bytes_before;
    const std::string& bytes = reply.bytes;
    const auto starts = [&](std::string_view prefix) { return bytes.starts_with(prefix); };
    bool shaped = false;
    switch (reply.kind) {
      case ReplyKind::kitty_graphics:
        shaped = starts("\x1b_G") && bytes.ends_with("\x1b\\");
        break;
      case ReplyKind::device_attributes:
        shaped = starts("\x1b[?") && bytes.back() == 'c';
        saw_device_attributes = true;
        break;
      case ReplyKind::graphics_attributes:
        shaped = starts("\x1b[?") && bytes.back() == 'S';
        break;
      case ReplyKind::text_area:
        shaped = starts("\x1b[4;") && bytes.back() == 't';
        break;
      case ReplyKind::background_colour:
        shaped = starts("\x1b]11;") && (bytes.back() == '\a' || bytes.ends_with("\x1b\\"));
        break;
    }
    if (!shaped) property_failed("an answer without its kind's shape");
  }
  if (saw_device_attributes != outcome.question_over) {
    property_failed("the question's end does not match the DA1 answers");
  }
}

void check_nothing_lost(const Outcome& outcome, Bytes stream) {
  if (outcome.released.size() > host::kLongestReply) property_failed("held more than an answer");
  std::vector<std::uint8_t> joined;
  std::size_t keys_taken = 0;
  for (const TerminalReply& reply : outcome.replies) {
    joined.insert(joined.end(), outcome.key_bytes.begin() + static_cast<std::ptrdiff_t>(keys_taken),
                  outcome.key_bytes.begin() + static_cast<std::ptrdiff_t>(reply.key_bytes_before));
    keys_taken = reply.key_bytes_before;
    joined.insert(joined.end(), reply.bytes.begin(), reply.bytes.end());
  }
  joined.insert(joined.end(), outcome.key_bytes.begin() + static_cast<std::ptrdiff_t>(keys_taken),
                outcome.key_bytes.end());
  joined.insert(joined.end(), outcome.released.begin(), outcome.released.end());
  if (!std::equal(joined.begin(), joined.end(), stream.begin(), stream.end())) {
    property_failed("the key bytes and answers put together are not the input");
  }
}

void check_same(const Outcome& a, const Outcome& b, const char* how) {
  if (a.key_bytes != b.key_bytes || a.released != b.released) {
    property_failed(std::string(how) + ": the key bytes differ");
  }
  if (a.replies != b.replies) property_failed(std::string(how) + ": the answers differ");
  if (!(a.answers == b.answers) || a.question_over != b.question_over) {
    property_failed(std::string(how) + ": the summary differs");
  }
}

}  // namespace
}  // namespace zant::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zant::fuzz;
  const Bytes stream(data, size);

  const Outcome whole = read(stream, [&] { return size; });
  check_shapes(whole);
  check_nothing_lost(whole, stream);

  check_same(whole, read(stream, [] { return std::size_t{1}; }), "byte by byte");

  std::uint32_t state = 0x9E3779B9u ^ static_cast<std::uint32_t>(size);
  for (const std::uint8_t byte : stream) state = state * 31u + byte;
  const Outcome chunked = read(stream, [&] {
    state = state * 1103515245u + 12345u;
    return std::size_t{1} + (state >> 16) % 13u;
  });
  check_same(whole, chunked, "in chunks");
  return 0;
}
