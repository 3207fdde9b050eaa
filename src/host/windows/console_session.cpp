/*
 * Owns the console's two handles and one record of what has been changed on it. make_raw() and
 * enter_screen() change the console first and note it after success; record() then gives the guard
 * a copy while anything remains to undo, and withdraws it when nothing does.
 */
#include "host/windows/console_session.hpp"

#include "host/windows/windows_os.hpp"

namespace zant::host {

namespace {

HANDLE open_console(const wchar_t* name) {
  const HANDLE handle =
      CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  // CreateFileW reports failure as INVALID_HANDLE_VALUE; turning it into null lets callers make
  // one test.
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

}  // namespace

std::unique_ptr<ConsoleSession> ConsoleSession::open() {
  const HANDLE input = open_console(L"CONIN$");
  const HANDLE output = open_console(L"CONOUT$");
  if (input == nullptr || output == nullptr || !handle_is_console(input) ||
      !handle_is_console(output)) {
    // No session takes the handles on this path, so whichever did open is closed here.
    if (input != nullptr) CloseHandle(input);
    if (output != nullptr) CloseHandle(output);
    return nullptr;
  }
  return std::make_unique<ConsoleSession>(input, output);
}

ConsoleSession::ConsoleSession(HANDLE input, HANDLE output) : input_(input), output_(output) {
  // Must be read before make_raw() can replace it, since this is the mode put back later.
  GetConsoleMode(input_, &restore_.input_mode);
  restore_.input = input_;
  restore_.output = output_;
}

ConsoleSession::~ConsoleSession() {
  leave_screen();
  if (restore_.keyboard_raw) SetConsoleMode(input_, restore_.input_mode);
  restore_.keyboard_raw = false;
  // With both flags down this makes the guard forget its copy, which has to happen before the
  // handles in it are closed.
  record();
  CloseHandle(input_);
  CloseHandle(output_);
}

void ConsoleSession::record() {
  if (restore_.keyboard_raw || restore_.screen_entered) {
    console_guard::install();
    console_guard::keep(restore_);
  } else {
    console_guard::forget();
  }
}

// Replaces the whole mode: leaving out processed, line and echo input is what makes it raw.
bool ConsoleSession::make_raw() {
  if (restore_.keyboard_raw) return true;
  // Window input too, so that a resize wakes the keyboard's wait.
  if (SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS) == 0) return false;
  restore_.keyboard_raw = true;
  record();
  return true;
}

bool ConsoleSession::enter_screen() {
  if (restore_.screen_entered) return true;
  const HANDLE screen =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (screen == INVALID_HANDLE_VALUE || screen == nullptr) return false;
  const CONSOLE_CURSOR_INFO hidden{1, FALSE};
  SetConsoleCursorInfo(screen, &hidden);
  if (SetConsoleActiveScreenBuffer(screen) == 0) {
    CloseHandle(screen);
    return false;
  }
  page_screen_ = screen;
  restore_.screen_entered = true;
  record();
  return true;
}

void ConsoleSession::leave_screen() {
  if (!restore_.screen_entered) return;
  // The console's own buffer is made active before the page's handle is closed and cleared.
  SetConsoleActiveScreenBuffer(output_);
  CloseHandle(page_screen_);
  page_screen_ = nullptr;
  restore_.screen_entered = false;
  record();
}

}  // namespace zant::host
