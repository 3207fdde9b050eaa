#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/sdl/window_wayland.hpp"

namespace zant::host {
namespace {

// What the compositor at the socket does once it has taken the connection.
enum class Behaviour {
  seat,        // lists a seat among its globals, and answers the sync
  no_seat,     // lists a compositor alone, and answers the sync
  silence,     // says nothing at all
  garbage,     // sends 4 KB of noise, then nothing
  half_event,  // starts an event longer than what follows it, then nothing
  hang_up,     // closes the connection at once
};

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// One event of the Wayland wire: the object, the size and opcode, the arguments.
void put_event(std::vector<std::uint8_t>& out, std::uint32_t object, std::uint16_t opcode,
               const std::vector<std::uint8_t>& arguments) {
  put_u32(out, object);
  put_u32(out, static_cast<std::uint32_t>((8 + arguments.size()) << 16) | opcode);
  out.insert(out.end(), arguments.begin(), arguments.end());
}

// wl_registry.global (the client's registry is object 2), then wl_callback.done for its
// sync (object 3), as a compositor answers the look.
std::vector<std::uint8_t> globals_then_done(const char* interface) {
  std::vector<std::uint8_t> global;
  put_u32(global, 1);  // the global's name
  const std::size_t length = std::strlen(interface) + 1;
  put_u32(global, static_cast<std::uint32_t>(length));
  global.insert(global.end(), interface, interface + length);
  while (global.size() % 4 != 0) global.push_back(0);
  put_u32(global, 1);  // its version
  std::vector<std::uint8_t> events;
  put_event(events, 2, 0, global);
  std::vector<std::uint8_t> serial;
  put_u32(serial, 1);
  put_event(events, 3, 0, serial);
  return events;
}

// A compositor of one connection on a Unix socket of its own, behaving as told; it holds
// the connection until the client closes it.
class FakeCompositor {
 public:
  explicit FakeCompositor(Behaviour behaviour) {
    std::string folder = (std::filesystem::temp_directory_path() / "zant-wayland-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("mkdtemp");
    folder_ = folder;
    path_ = folder_ + "/wayland-fake";
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0) {
      throw std::runtime_error("bind");
    }
    serving_ = std::thread([this, behaviour] { serve(behaviour); });
  }
  ~FakeCompositor() {
    shutdown(listener_, SHUT_RDWR);  // ends an accept still waiting
    serving_.join();
    close(listener_);
    std::filesystem::remove_all(folder_);
  }
  FakeCompositor(const FakeCompositor&) = delete;
  FakeCompositor& operator=(const FakeCompositor&) = delete;

  const std::string& path() const { return path_; }

 private:
  void serve(Behaviour behaviour) {
    const int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) return;
    std::vector<std::uint8_t> sent;
    switch (behaviour) {
      case Behaviour::seat:
        sent = globals_then_done("wl_seat");
        break;
      case Behaviour::no_seat:
        sent = globals_then_done("wl_compositor");
        break;
      case Behaviour::garbage: {
        std::mt19937 noise(20090922);
        for (int i = 0; i < 4096; ++i) sent.push_back(static_cast<std::uint8_t>(noise()));
        break;
      }
      case Behaviour::half_event:
        put_event(sent, 2, 0, std::vector<std::uint8_t>(64, 0));
        sent.resize(sent.size() / 2);
        break;
      case Behaviour::hang_up:
        close(connection);
        return;
      case Behaviour::silence:
        break;
    }
    if (!sent.empty()) (void)write(connection, sent.data(), sent.size());
    // Held open, read and dropped, until the client goes.
    std::uint8_t scrap[256];
    while (read(connection, scrap, sizeof scrap) > 0) {
    }
    close(connection);
  }

  std::string folder_;
  std::string path_;
  int listener_ = -1;
  std::thread serving_;
};

bool built_with_wayland() {
  return look_at_wayland_desktop("/nonexistent/wayland-0") != WaylandDesktop::not_checked;
}

// The look at the compositor reads what the compositor says and, where it says nothing
// or stops inside a message, gives up after its bound instead of waiting for ever (the
// Wayland library's own roundtrip waits in poll without end: these cases would hang
// the test until CTest's timeout). One that is gone is unreachable; one that answers is
// told by whether it lists a seat.
TEST(WaylandLook, TellsEveryCompositorApartAndNeverWaitsForEver) {
  if (!built_with_wayland()) GTEST_SKIP() << "built without the Wayland client library";
  struct Case {
    Behaviour behaviour;
    WaylandDesktop expected;
    const char* what;
  };
  const Case cases[] = {
      {Behaviour::seat, WaylandDesktop::usable, "answers with a seat"},
      {Behaviour::no_seat, WaylandDesktop::no_seat, "answers without a seat"},
      {Behaviour::silence, WaylandDesktop::silent, "takes the connection, says nothing"},
      {Behaviour::half_event, WaylandDesktop::silent, "stops inside an event"},
      {Behaviour::hang_up, WaylandDesktop::unreachable, "closes the connection"},
  };
  for (const Case& c : cases) {
    FakeCompositor compositor(c.behaviour);
    EXPECT_EQ(look_at_wayland_desktop(compositor.path()), c.expected) << c.what;
  }
  EXPECT_EQ(look_at_wayland_desktop("/nonexistent/wayland-0"), WaylandDesktop::unreachable);
}

// Noise is no answer: the compositor is passed over (silent or unreachable, as the
// library reads the noise), never taken as one with a seat, and the look ends.
TEST(WaylandLook, PassesOverACompositorThatSendsNoise) {
  if (!built_with_wayland()) GTEST_SKIP() << "built without the Wayland client library";
  FakeCompositor compositor(Behaviour::garbage);
  const WaylandDesktop desktop = look_at_wayland_desktop(compositor.path());
  EXPECT_TRUE(desktop == WaylandDesktop::silent || desktop == WaylandDesktop::unreachable)
      << static_cast<int>(desktop);
  EXPECT_FALSE(wayland_refusal(desktop).empty());
}

}  // namespace
}  // namespace zant::host
