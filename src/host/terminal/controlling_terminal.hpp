// The process's controlling terminal (/dev/tty) as the devices of a run share it: its
// session and the one reader of its input. Given back in the reverse order: the keys
// read and not taken first, typed into the terminal's input again, then its settings.
//
// Implements [x] HostSession for the terminal   Pairs with every POSIX back end.
#pragma once

#include <memory>

#include "host/run/host_platform.hpp"
#include "host/terminal/terminal_reader.hpp"
#include "host/terminal/terminal_session.hpp"

namespace zant::host {

class ControllingTerminal final : public HostSession {
 public:
  // The controlling terminal, or nothing when the process has none.
  static std::unique_ptr<ControllingTerminal> open() {
    const int fd = TerminalSession::open_controlling_terminal();
    if (fd < 0) return nullptr;
    return std::make_unique<ControllingTerminal>(fd);
  }

  explicit ControllingTerminal(int fd) : session_(fd), reader_(session_) {}

  int fd() const { return session_.fd(); }
  TerminalReader& reader() { return reader_; }
  // Gives the terminal back before the run ends (before a window opens instead): the
  // keys read and not taken, then the settings; raw again at its next use.
  void give_back() {
    reader_.give_back_keys();
    session_.give_back_settings();
  }

 private:
  TerminalSession session_;
  TerminalReader reader_;
};

}  // namespace zant::host
