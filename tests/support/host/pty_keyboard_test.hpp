// A terminal's keyboard on a pseudo-terminal: the test is the terminal on the master
// side, typing (and, where it likes, replying); the session, its reader and the keyboard
// are on the other side, as the program has them.
#pragma once

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "host/terminal/terminal_keyboard.hpp"

namespace zant::host::testing {

class PtyKeyboardTest : public ::testing::Test {
 protected:
  // How long one look for a key may wait here, so that a look with nothing typed ends.
  static constexpr int kLookMs = 20;

  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    session_ = std::make_unique<TerminalSession>(slave_);
    reader_ = std::make_unique<TerminalReader>(*session_);
    keyboard_ = std::make_unique<TerminalKeyboard>(reader_.get(), kLookMs);
  }
  void TearDown() override {
    keyboard_.reset();
    reader_.reset();
    session_.reset();  // closes the slave
    close(master_);
  }
  // A fresh terminal, for each case of a table.
  virtual void fresh_terminal() {
    TearDown();
    SetUp();
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int master_ = -1;
  int slave_ = -1;
  termios before_{};  // the terminal's settings before the session took it
  std::unique_ptr<TerminalSession> session_;
  std::unique_ptr<TerminalReader> reader_;
  std::unique_ptr<TerminalKeyboard> keyboard_;
};

}  // namespace zant::host::testing
