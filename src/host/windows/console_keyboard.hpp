// The keyboard of the console (CONIN$), whatever the standard handles are: its key
// events, read with ReadConsoleInputW, as PC keystrokes.
//
// The input goes raw at the first use of the keyboard, so Ctrl+C is a key (code 3)
// and not the end of the process; Ctrl+Break, which Windows always delivers as a
// control event, comes through the console guard as the PC's (0, 0). Waiting for a key
// waits on the console's input and the guard's event, up to kConsoleKeyWaitSliceMs at
// a time; any input event ends the wait at once.
//
// Implements [x] KeyboardService   Pairs with the console display, the headless
// displays and, while no window is open, the window.
#pragma once

#include <deque>
#include <memory>

#include "host/keys/queued_keyboard.hpp"
#include "host/windows/console_session.hpp"
#include "host/windows/windows_keys.hpp"
#include "platform/platform.hpp"

namespace zant::host {

inline constexpr DWORD kConsoleKeyWaitSliceMs = 100;

class ConsoleKeyboard final : public QueuedKeyboard {
 public:
  // A keyboard without a session is a closed one: the process has no console. The
  // session outlives the keyboard.
  ConsoleKeyboard(ConsoleSession* session, ConsoleKeyQuirks quirks);

 private:
  bool gather_keys() override { return gather(kConsoleKeyWaitSliceMs); }
  void discard_device_input() override;
  bool usable();
  // Takes what the console has, after waiting up to `timeout_ms` for something; false
  // when the console is gone.
  bool gather(DWORD timeout_ms);

  ConsoleSession* session_;
  ConsoleKeyQuirks quirks_;
  bool closed_ = false;
};

// The quirks of the console this process runs in.
ConsoleKeyQuirks console_key_quirks();

}  // namespace zant::host
