/*
 * Shares the console's undo record and two counts of pending control keys between the program and
 * Windows' handler thread, under one mutex. After keep(), the handler either counts a control key
 * for take_key() and sets the event, or gives the console back and lets the process end; forget()
 * withdraws the record and drops the waiting keys.
 */
#include "host/windows/console_guard.hpp"

#include <atomic>
#include <mutex>

namespace zant::host::console_guard {

namespace {

constexpr Keystroke kCtrlC{3, 0x2E};
constexpr Keystroke kCtrlBreak{0, 0};

// Everything the handler shares with the program.
struct Shared {
  std::mutex lock;
  bool valid = false;
  Restore restore;
  int ctrl_c_waiting = 0;
  int break_waiting = 0;
  HANDLE arrived = nullptr;
};

Shared& shared() {
  static Shared state;
  return state;
}

BOOL WINAPI on_control_event(DWORD event) {
  Shared& state = shared();
  const std::lock_guard<std::mutex> hold(state.lock);
  const bool raw = state.valid && state.restore.keyboard_raw;
  if (raw && (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)) {
    ++(event == CTRL_C_EVENT ? state.ctrl_c_waiting : state.break_waiting);
    if (state.arrived != nullptr) SetEvent(state.arrived);
    return TRUE;
  }
  if (state.valid) {
    give_back(state.restore);
    // Dropping the record keeps a second control event from restoring the console again.
    state.valid = false;
  }
  return FALSE;  // Windows' own handler ends the process
}

}  // namespace

void install() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Made before the handler is registered, so the handler finds it ready. It resets itself after
    // waking one wait, and two keys may set it just once; the counts, not the event, tell how many
    // wait.
    shared().arrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_control_event, TRUE);
  });
}

void keep(const Restore& restore) {
  Shared& state = shared();
  const std::lock_guard<std::mutex> hold(state.lock);
  state.restore = restore;
  state.valid = true;
}

void forget() {
  Shared& state = shared();
  const std::lock_guard<std::mutex> hold(state.lock);
  state.valid = false;
  state.ctrl_c_waiting = 0;
  state.break_waiting = 0;
}

void give_back(const Restore& restore) {
  if (restore.screen_entered && restore.output != nullptr) {
    SetConsoleActiveScreenBuffer(restore.output);
  }
  if (restore.keyboard_raw && restore.input != nullptr) {
    SetConsoleMode(restore.input, restore.input_mode);
  }
}

std::optional<Keystroke> take_key() {
  Shared& state = shared();
  const std::lock_guard<std::mutex> hold(state.lock);
  // Only counts are kept, not the order of arrival, so a waiting Ctrl+Break is given out before
  // any Ctrl+C.
  if (state.break_waiting > 0) {
    --state.break_waiting;
    return kCtrlBreak;
  }
  if (state.ctrl_c_waiting > 0) {
    --state.ctrl_c_waiting;
    return kCtrlC;
  }
  return std::nullopt;
}

HANDLE key_arrived() {
  return shared().arrived;
}

}  // namespace zant::host::console_guard
