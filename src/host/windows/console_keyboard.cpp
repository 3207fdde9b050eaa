/*
 * Turns the console's input records, and the control keys counted by the guard, into keystrokes at
 * the end of the queue. gather() makes the input raw if needed, waits on both sources, then drains
 * the guard before the console. A failed console call marks the keyboard closed, and nothing here
 * opens it again.
 */
#include "host/windows/console_keyboard.hpp"

#include <array>

namespace zant::host {

ConsoleKeyboard::ConsoleKeyboard(ConsoleSession* session, ConsoleKeyQuirks quirks)
    : session_(session), quirks_(quirks), closed_(session_ == nullptr) {}

bool ConsoleKeyboard::usable() {
  if (closed_) return false;
  if (!session_->raw() && !session_->make_raw()) closed_ = true;
  return !closed_;
}

bool ConsoleKeyboard::gather(DWORD timeout_ms) {
  if (!usable()) return false;
  const std::array<HANDLE, 2> watched{session_->input(), console_guard::key_arrived()};
  // Raw input means the guard is already installed, so the second handle is null only if its event
  // could not be created; then the input alone is watched.
  const DWORD count = watched[1] != nullptr ? 2 : 1;
  const DWORD woken = WaitForMultipleObjects(count, watched.data(), FALSE, timeout_ms);
  if (woken == WAIT_FAILED) {
    closed_ = true;
    return false;
  }
  while (const std::optional<Keystroke> signalled = console_guard::take_key()) {
    keys().push_back(*signalled);
  }
  DWORD pending = 0;
  // Asks for the count first because ReadConsoleInputW blocks on an empty buffer, which a timeout
  // or a guard key can leave. 150 pending records are read as 64, 64 and 22.
  if (GetNumberOfConsoleInputEvents(session_->input(), &pending) == 0) {
    closed_ = true;
    return false;
  }
  while (pending > 0) {
    std::array<INPUT_RECORD, 64> records{};
    DWORD got = 0;
    const DWORD wanted = std::min<DWORD>(pending, static_cast<DWORD>(records.size()));
    if (ReadConsoleInputW(session_->input(), records.data(), wanted, &got) == 0) {
      closed_ = true;
      return false;
    }
    for (DWORD i = 0; i < got; ++i) {
      if (records[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
      if (const std::optional<Keystroke> keystroke = keystroke_of_console_key(key, quirks_)) {
        // A held key may arrive as one record with a count: 3 queues three keystrokes, and 0 is
        // taken as one.
        const WORD repeats = key.wRepeatCount == 0 ? WORD{1} : key.wRepeatCount;
        keys().insert(keys().end(), repeats, *keystroke);
      }
    }
    pending = got < pending ? pending - got : 0;
  }
  return true;
}

void ConsoleKeyboard::discard_device_input() {
  if (!usable()) return;
  FlushConsoleInputBuffer(session_->input());
  while (console_guard::take_key()) {
  }
}

ConsoleKeyQuirks console_key_quirks() {
  // Wine's console on a terminal decodes the terminal's key sequences itself and has no
  // separate cursor block to tell from the keypad.
  ConsoleKeyQuirks quirks;
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  quirks.cursor_keys_lack_enhanced_flag =
      ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  return quirks;
}

}  // namespace zant::host
