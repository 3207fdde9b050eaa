// Fuzzes the decoder of the terminal's input, a query out, on arbitrary byte streams: how
// it separates the terminal's replies from the keys.
//
// Properties:
//  - nothing lost, nothing invented: the key bytes with each reply put back where it
//    stood are the input, and what is held at the end is the rest of it;
//  - what is held of a possible reply never outgrows the longest reply, and no reply
//    is longer;
//  - every reply has its kind's shape (its first and last bytes);
//  - how the bytes are cut into reads changes nothing: the whole stream at once, byte
//    by byte and in chunks of input-chosen sizes give the same key bytes, replies and
//    summary;
//  - the query is over exactly when a DA1 reply was among them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_check.hpp"
#include "host/vt/terminal_input.hpp"
#include "host/vt/terminal_replies.hpp"

namespace zant::fuzz {
namespace {

using host::ReplyKind;
using host::TerminalInput;
using host::TerminalInputDecoder;
using Bytes = std::span<const std::uint8_t>;

// One reply, and where it stood among the key bytes.
struct TerminalReply {
  ReplyKind kind;
  std::size_t key_bytes_before;  // the number of key bytes when it ended
  std::string bytes;
  friend bool operator==(const TerminalReply&, const TerminalReply&) = default;
};

struct Outcome {
  std::vector<std::uint8_t> key_bytes;  // before what was held is released
  std::vector<TerminalReply> replies;
  host::TerminalReplies summary;
  bool query_over = false;
  std::vector<std::uint8_t> released;  // what was held at the end
};

// Sorts the pieces that come after `at` in the stream into the outcome: key bytes (into
// `keys`), replies and their summary.
void take(const std::vector<TerminalInput>& pieces, Bytes stream, std::size_t& at,
          std::vector<std::uint8_t>& keys, Outcome& outcome) {
  for (const TerminalInput& piece : pieces) {
    if (piece.length == 0 || piece.length > stream.size() - at) {
      property_failed("a piece of no bytes, or of more than are there");
    }
    const Bytes bytes = stream.subspan(at, piece.length);
    at += piece.length;
    switch (piece.kind) {
      case TerminalInput::Kind::key:
        keys.insert(keys.end(), bytes.begin(), bytes.end());
        break;
      case TerminalInput::Kind::reply: {
        const std::string reply(bytes.begin(), bytes.end());
        outcome.replies.push_back(TerminalReply{piece.reply, keys.size(), reply});
        host::record_reply(piece.reply, reply, outcome.summary);
        break;
      }
      case TerminalInput::Kind::cut_reply:
        property_failed("a reply cut where the terminal never paused");
    }
  }
}

template <typename NextSize>
Outcome read(Bytes stream, NextSize next_size) {
  TerminalInputDecoder decoder;
  decoder.expect_replies();
  Outcome outcome;
  std::size_t fed = 0;
  std::size_t cut = 0;  // how much of the stream is in pieces
  std::vector<TerminalInput> pieces;
  while (fed < stream.size()) {
    const std::size_t size = std::min(next_size(), stream.size() - fed);
    pieces.clear();
    decoder.feed(stream.subspan(fed, size), pieces);
    fed += size;
    take(pieces, stream.first(fed), cut, outcome.key_bytes, outcome);
    if (decoder.reply_bytes_held() >= host::kLongestReply)
      property_failed("held more than a reply");
  }
  outcome.query_over = !decoder.expects_replies();
  pieces.clear();
  decoder.finish(pieces);
  require(!decoder.pending(), "nothing is pending once released");
  take(pieces, stream, cut, outcome.released, outcome);
  if (cut != stream.size()) property_failed("bytes held and never released");
  return outcome;
}

void check_shapes(const Outcome& outcome) {
  bool saw_device_attributes = false;
  std::size_t keys_before = 0;
  for (const TerminalReply& reply : outcome.replies) {
    if (reply.bytes.size() > host::kLongestReply) property_failed("a reply too long");
    if (reply.key_bytes_before < keys_before || reply.key_bytes_before > outcome.key_bytes.size()) {
      property_failed("a reply out of order among the keys");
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
    if (!shaped) property_failed("a reply without its kind's shape");
  }
  if (saw_device_attributes != outcome.query_over) {
    property_failed("the query's end does not match the DA1 replies");
  }
}

void check_nothing_lost(const Outcome& outcome, Bytes stream) {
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
    property_failed("the key bytes and replies put together are not the input");
  }
}

void check_same(const Outcome& a, const Outcome& b, const char* how) {
  if (a.key_bytes != b.key_bytes || a.released != b.released) {
    property_failed(std::string(how) + ": the key bytes differ");
  }
  if (a.replies != b.replies) property_failed(std::string(how) + ": the replies differ");
  if (!(a.summary == b.summary) || a.query_over != b.query_over) {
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
