#include "host/windows/console_session.hpp"

#include "host/windows/windows_os.hpp"

namespace zant::host {

namespace {

constexpr std::string_view kEnterScreen = "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";
constexpr std::string_view kLeaveScreen = "\x1b[?25h\x1b[?1049l";
constexpr DWORD kTerminalOutput =
    ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;

HANDLE open_console(const wchar_t* name) {
  const HANDLE handle =
      CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, 0, nullptr);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

}  // namespace

std::shared_ptr<ConsoleSession> ConsoleSession::open() {
  const HANDLE input = open_console(L"CONIN$");
  const HANDLE output = open_console(L"CONOUT$");
  if (input == nullptr || output == nullptr || !handle_is_console(input) ||
      !handle_is_console(output)) {
    if (input != nullptr) CloseHandle(input);
    if (output != nullptr) CloseHandle(output);
    return nullptr;
  }
  return std::make_shared<ConsoleSession>(input, output);
}

ConsoleSession::ConsoleSession(HANDLE input, HANDLE output) : input_(input), output_(output) {
  GetConsoleMode(input_, &restore_.input_mode);
  GetConsoleMode(output_, &restore_.output_mode);
  restore_.input = input_;
  restore_.output = output_;
}

ConsoleSession::~ConsoleSession() {
  leave_screen();
  if (restore_.keyboard_raw) SetConsoleMode(input_, restore_.input_mode);
  console_guard::forget();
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
  if (SetConsoleMode(output_, restore_.output_mode | kTerminalOutput) == 0) return false;
  restore_.output_code_page = GetConsoleOutputCP();
  if (GetConsoleCursorInfo(output_, &restore_.cursor) == 0) restore_.cursor = {};
  SetConsoleOutputCP(CP_UTF8);
  restore_.screen_entered = true;
  record();
  write(kEnterScreen);
  return true;
}

void ConsoleSession::leave_screen() {
  if (!restore_.screen_entered) return;
  write(kLeaveScreen);
  SetConsoleMode(output_, restore_.output_mode);
  if (restore_.output_code_page != 0) SetConsoleOutputCP(restore_.output_code_page);
  if (restore_.cursor.dwSize != 0) SetConsoleCursorInfo(output_, &restore_.cursor);
  restore_.screen_entered = false;
  record();
}

void ConsoleSession::write(std::string_view bytes) {
  (void)write_all_to_handle(output_, bytes);
}

bool console_has_terminal_sequences(HANDLE output) {
  DWORD mode = 0;
  if (GetConsoleMode(output, &mode) == 0) return false;
  if (SetConsoleMode(output, mode | kTerminalOutput) == 0) return false;
  SetConsoleMode(output, mode);
  return true;
}

}  // namespace zant::host
