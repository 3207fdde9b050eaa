// The display and the keyboard of a window, the same for every window system: the
// window opens when the program enters the graphics mode and closes when the end of the
// run sets the start-up mode again; its keys are the keyboard's while it is open, the
// outside keyboard's (the terminal's or the console's) otherwise; closing it ends the
// keyboard, which the program takes as the end of input.
//
// A window system's session is what WindowSession below asks of it. The display owns
// it; the keyboard, given back before the display, refers to it.
//
// Implements [x] VideoService (a colour display with no text mode of its own: the
// start-up text mode stays where the program was started and is left alone)
// [x] KeyboardService   Pairs with the SDL module's session and the GDI window's.
#pragma once

#include <concepts>
#include <deque>
#include <memory>
#include <optional>

#include "platform/platform.hpp"

namespace zant::host {

// What a window system gives a run: the window's display and its keyboard.
struct WindowDevices {
  std::unique_ptr<VideoService> video;
  std::unique_ptr<KeyboardService> keyboard;
};

// What a window system's session does for the display and the keyboard.
template <typename Session>
concept WindowSession = requires(Session session, const Session& seen, const Raster& raster) {
  session.open();   // opens the window, or shows it again
  session.close();  // closes it
  session.show(raster);
  { seen.is_open() } -> std::same_as<bool>;
  { seen.closed_by_user() } -> std::same_as<bool>;
  { session.keys() } -> std::same_as<std::deque<Keystroke>&>;
  session.wait_for_events();  // handles the window's events, waiting until one comes
  session.take_events();      // handles those that have come, without waiting
  session.idle();             // waits a while: no window is open and no keyboard outside
};

template <WindowSession Session>
class WindowDisplay final : public VideoService {
 public:
  explicit WindowDisplay(std::unique_ptr<Session> session) : session_(std::move(session)) {}

  void enter_graphics_mode() override { session_->open(); }
  void show(const Raster& raster) override { session_->show(raster); }
  void set_video_mode(const VideoState& state) override {
    if (state.mode == VideoMode::graphics_640x200) {
      session_->open();
    } else {
      session_->close();
    }
  }

 private:
  std::unique_ptr<Session> session_;
};

template <WindowSession Session>
class WindowKeyboard final : public KeyboardService {
 public:
  // The session is the display's, which outlives the keyboard.
  WindowKeyboard(Session& session, std::unique_ptr<KeyboardService> outside)
      : session_(&session), outside_(std::move(outside)) {}

  KeyAvailability keystroke_waiting() override {
    if (!session_->is_open()) return outside_keystroke_waiting();
    if (session_->keys().empty() && !session_->closed_by_user()) session_->wait_for_events();
    if (!session_->keys().empty()) return KeyAvailability::waiting;
    return session_->closed_by_user() ? KeyAvailability::closed : KeyAvailability::none;
  }

  Keystroke take_keystroke() override {
    if (!session_->is_open()) return outside_ ? outside_->take_keystroke() : Keystroke{};
    std::deque<Keystroke>& keys = session_->keys();
    if (keys.empty()) return Keystroke{};
    const Keystroke key = keys.front();
    keys.pop_front();
    return key;
  }

  void flush() override {
    if (!session_->is_open()) {
      if (outside_) outside_->flush();
      return;
    }
    session_->take_events();
    session_->keys().clear();
  }

  std::optional<Keystroke> wait_keystroke() override {
    if (!session_->is_open()) {
      if (outside_) return outside_->wait_keystroke();
      return std::nullopt;
    }
    while (session_->keys().empty()) {
      if (session_->closed_by_user()) return std::nullopt;
      session_->wait_for_events();
    }
    return take_keystroke();
  }

 private:
  KeyAvailability outside_keystroke_waiting() {
    if (outside_) return outside_->keystroke_waiting();
    session_->idle();
    return KeyAvailability::none;
  }

  Session* session_;
  std::unique_ptr<KeyboardService> outside_;
};

}  // namespace zant::host
