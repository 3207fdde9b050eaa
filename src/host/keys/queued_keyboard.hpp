// A keyboard that reads its device into a queue of keystrokes: the terminal's, whose
// bytes make keys only as far as the next one, and the console's, whose events may
// carry a key repeated. The queue is handed out in order; the device is read only when
// it is empty.
//
// Implements [x] KeyboardService over a device's gather_keys() and
// discard_device_input()
#pragma once

#include <deque>
#include <optional>

#include "platform/platform.hpp"

namespace zant::host {

class QueuedKeyboard : public KeyboardService {
 public:
  KeyAvailability keystroke_waiting() final {
    if (keys_.empty() && !gather_keys()) {
      return keys_.empty() ? KeyAvailability::closed : KeyAvailability::waiting;
    }
    return keys_.empty() ? KeyAvailability::none : KeyAvailability::waiting;
  }

  Keystroke take_keystroke() final {
    if (keys_.empty()) return Keystroke{};
    const Keystroke key = keys_.front();
    keys_.pop_front();
    return key;
  }

  void flush() final {
    keys_.clear();
    discard_device_input();
  }

  std::optional<Keystroke> wait_keystroke() final {
    while (keys_.empty()) {
      if (!gather_keys()) return std::nullopt;
    }
    return take_keystroke();
  }

 protected:
  // Waits for the device until something happens (or the device's own slice of time
  // ends) and queues the keys it sent; false when the device is gone.
  virtual bool gather_keys() = 0;
  // Drops whatever the device still holds of keys not yet queued.
  virtual void discard_device_input() = 0;

  std::deque<Keystroke>& keys() { return keys_; }

 private:
  std::deque<Keystroke> keys_;
};

}  // namespace zant::host
