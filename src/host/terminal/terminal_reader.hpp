// The one reader of the controlling terminal's input. Every byte the terminal sends goes
// through its one TerminalInputDecoder, and what comes out goes to whoever asked for it:
// the keys to the keyboard, the replies to the query that is out, the resizes and tmux's
// reply about the pane to the display. Nobody else reads the terminal, and nothing read
// is passed from one user to another.
//
// Bytes are read one at a time and only as far as needed: a query reads to its last
// reply, the keyboard to the next key, so that keys typed ahead and not taken stay in the
// terminal for whoever reads it next (the shell). Keys read while a query waits for its
// replies are kept, in order, for the keyboard; those it has not taken when the terminal
// is given back are typed into the terminal's input again (the session's type_back()).
//
// The bound and the silences: a query reads until its last reply (DA1's) or until its
// bound passes, however the terminal pauses meanwhile; what is held of a reply then
// counts as paused. Afterwards, while the keyboard reads, a silence of kEscapeTimeoutMs
// completes a key held (a lone ESC is then the Esc key), and a byte that comes after
// such a pause marks a reply begun as paused (the decoder's stall()); a reply begun past
// its ESC waits for its end however long it takes, and a late one never becomes keys.
//
// Looking for a key sleeps in poll() until something happens: a byte from the terminal,
// a resize (the signal guard's notice), tmux's reply where the display waits for it, the
// terminal hanging up, or a signal; no timer wakes it while nothing does.
//
// Implements [x] the query's replies [x] keys [x] resizes [x] tmux's reply about the pane
// [ ] raw mode and giving the terminal back (TerminalSession)
// Missing [ ] replies in 8-bit controls (a terminal told to send them) [ ] keys typed
// during a query beyond what the terminal's line discipline takes back (4 KB): typed
// back, the rest are lost
// Pairs with TerminalKeyboard, TerminalDisplay and the terminal's query.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "host/posix/deadline.hpp"
#include "host/posix/tmux_pane_query.hpp"
#include "host/terminal/terminal_session.hpp"
#include "host/vt/terminal_input.hpp"
#include "host/vt/terminal_replies.hpp"
#include "platform/platform.hpp"

namespace zant::host {

inline constexpr int kEscapeTimeoutMs = 50;

// What a query came to.
struct QueryOutcome {
  TerminalReplies replies;  // those read while it was out
  bool over = false;        // its last reply (DA1's) came within the bound
};

class TerminalReader {
 public:
  // The session outlives the reader.
  explicit TerminalReader(TerminalSession& session) : session_(session) {}
  // Gives the keys read and not taken back (give_back_keys()).
  ~TerminalReader();
  TerminalReader(const TerminalReader&) = delete;
  TerminalReader& operator=(const TerminalReader&) = delete;

  // Whether the terminal can be read: raw (made so at the first use), not hung up.
  bool usable();
  // Takes the terminal raw again, as it is now (see TerminalSession::make_raw()), so that
  // no key typed is echoed; false when it cannot be set.
  bool make_raw() { return session_.make_raw(); }

  // Writes `query` and reads the terminal until its last reply or until `bound_ms` has
  // passed; the keys typed meanwhile are kept for the keyboard. Makes the terminal raw
  // first; nothing is asked when it cannot be.
  QueryOutcome query(std::string_view query, int bound_ms);

  // Waits for the terminal up to `timeout_ms` (-1: until something happens) and reads
  // what it sent as far as the next key, appending the keys to `keys`: the keys kept from
  // a query first, without waiting. False when the terminal is gone.
  bool read_keys(int timeout_ms, std::deque<Keystroke>& keys);
  // Drops every key read and not taken, and the terminal's own type-ahead.
  void drop_keys();
  // Whether keys read during a query are waiting to be taken.
  bool has_kept_keys() const { return !kept_.empty(); }
  // Whether replies are still expected: a query is out or, past its bound, its last
  // reply has not come.
  bool expects_replies() const { return decoder_.expects_replies(); }

  // Whether the terminal was resized (or the process continued after a stop, which
  // calls for the page anew) since the last call.
  bool take_resize();

  // Asks tmux about the program's pane; false when tmux cannot be run. A look for keys
  // ends once tmux has said something.
  bool ask_tmux_about_pane(const std::optional<std::string>& pane_id);
  // tmux's reply without waiting: not done while tmux is still replying (the next look
  // for keys ends when it says more); done, without a pane, when it failed.
  TmuxPaneReply tmux_pane_reply();

  // Types the keys read and not taken back into the terminal's input, for the shell;
  // before the session gives the settings back.
  void give_back_keys();

 private:
  // How much a query reads at a time: never past the end of its last reply.
  std::size_t query_read_size() const;
  // Bytes the query read, through the decoder: the replies recorded, the keys kept.
  void take_query_bytes(std::span<const std::uint8_t> bytes, TerminalReplies& replies);
  // Whether the keys kept, with what the terminal holds unread, fill what can be typed
  // back into it: the query then takes no more of its input.
  bool holds_more_than_fits_back() const;
  // A byte from the terminal, through the decoder; its pieces come out with their bytes.
  void decode(std::uint8_t byte, std::vector<TerminalInput>& pieces);
  // The bytes of the next piece the decoder gave, from the front of those read.
  std::string bytes_of(const TerminalInput& piece);
  // Reads byte by byte until a key is complete or nothing more is there; false when the
  // terminal is gone.
  bool read_to_next_key(std::deque<Keystroke>& keys);
  // Takes the kept keys as far as the next keystroke; false when none were kept.
  bool take_kept_to_next_key(std::deque<Keystroke>& keys);
  void take_keystrokes(const std::vector<TerminalInput>& pieces, std::deque<Keystroke>& keys);

  // A key read during a query, with its bytes, to be typed back if not taken.
  struct KeptKey {
    std::optional<Keystroke> key;
    std::string bytes;
  };

  TerminalSession& session_;
  TerminalInputDecoder decoder_;
  bool closed_ = false;
  std::string unread_;          // the bytes read that are in no piece yet: what is held
  std::deque<KeptKey> kept_;    // keys read during a query, not yet taken
  std::size_t kept_bytes_ = 0;  // their bytes
  int silent_ms_ = 0;           // how long the decoder has held a key with nothing more coming
  DeadlineClock::time_point last_byte_at_{};  // when the terminal's last byte was read
  bool resized_ = false;                      // a resize notice came while looking for keys
  std::optional<TmuxPaneQuery> tmux_query_;
  bool watching_tmux_ = false;  // the next look for keys ends when tmux says more
};

}  // namespace zant::host
