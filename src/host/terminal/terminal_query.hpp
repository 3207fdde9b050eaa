// Asks the terminal the display's graphics question and reads its answers, bounded in
// time.
//
// The question is written, then the terminal is read one byte at a time, each through a
// TerminalReplyReader, until the answer to DA1 (the question's last part, which every
// terminal answers) ends it or the bound passes. One byte at a time, so that nothing
// after that answer is read: keys typed later stay in the terminal as ever. The key
// bytes typed during the question are kept in the session for the keyboard, in order.
// When the bound passes first, the reader, with what it holds, becomes the session's
// reader of late answers, so that what the terminal still answers is not taken for keys.
//
// Implements [x] asking the question [x] its time bound   Pairs with TerminalReplyReader,
// TerminalSession and TerminalKeyboard.
#pragma once

#include <string_view>

#include "host/terminal/terminal_session.hpp"
#include "host/vt/terminal_replies.hpp"

namespace zant::host {

// Long enough for a terminal at the far end of a slow network link, short enough to be a
// pause rather than a hang where nothing answers.
inline constexpr int kQuestionBoundMs = 1000;

struct QueryOutcome {
  TerminalReplies answers;
  bool over = false;  // DA1 was answered within the bound
};

// Makes the terminal raw first, when it is not yet; nothing is asked when it cannot be.
QueryOutcome query_terminal(TerminalSession& session, std::string_view question,
                            int bound_ms = kQuestionBoundMs);

// The display's graphics question (graphics_query()), then, where its answers call for
// it, the sixel area's (sixel_area_query()), both within the one bound; through tmux's
// passthrough when `through_tmux`. The answers of both, together.
QueryOutcome ask_graphics_question(TerminalSession& session, bool through_tmux,
                                   int bound_ms = kQuestionBoundMs);

}  // namespace zant::host
