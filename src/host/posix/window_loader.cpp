// Opens the window display, loading its module (zant_window.so) only then, so that a
// run without a window loads no window library at all. The module is looked for beside
// the program (the build tree), then where the install puts it.
#include "host/posix/window_loader.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <string_view>

#include "host/keys/usb_keys.hpp"
#include "host/posix/linux_os.hpp"
#include "host/sdl/window_module.hpp"

// Where `cmake --install` puts the module, relative to the program's directory.
#ifndef ZANT_WINDOW_MODULE_INSTALL_DIR
#define ZANT_WINDOW_MODULE_INSTALL_DIR "../lib/zant"
#endif

namespace zant::host {

namespace {

constexpr std::string_view kModuleFileName = "zant_window.so";

std::string program_directory() {
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  const std::string_view program(path.data(), static_cast<std::size_t>(length));
  const std::size_t slash = program.rfind('/');
  return std::string(program.substr(0, slash == std::string_view::npos ? 0 : slash));
}

struct LoadedModule {
  void* handle = nullptr;
  WindowModuleEntry entry = nullptr;
};

// Beside the program (the build tree), then where the install puts it.
Result<LoadedModule> load_module() {
  LoadedModule module;
  const std::string directory = program_directory();
  const std::array<std::string, 2> candidates{
      directory + "/" + std::string(kModuleFileName),
      directory + "/" + ZANT_WINDOW_MODULE_INSTALL_DIR + "/" + std::string(kModuleFileName)};
  for (const std::string& path : candidates) {
    if (access(path.c_str(), F_OK) != 0) continue;
    // Lazy binding for SDL and the many libraries it pulls in, which would otherwise
    // bind thousands of symbols the window never calls before it can open; the
    // module's own imports are bound as it loads all the same (it is linked -z now), so
    // a module that does not fit the system's SDL still fails here.
    module.handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module.handle == nullptr) {
      const char* why = dlerror();
      return Failure{std::string("the window module cannot be loaded: ") +
                     (why != nullptr ? why : path.c_str())};
    }
    void* symbol = dlsym(module.handle, kWindowModuleEntry);
    if (symbol == nullptr) {
      dlclose(module.handle);
      return Failure{"the window module " + path + " has no entry " + kWindowModuleEntry};
    }
    module.entry = reinterpret_cast<WindowModuleEntry>(symbol);
    return module;
  }
#ifdef ZANT_HAVE_WINDOW_MODULE
  return Failure{"the window module " + std::string(kModuleFileName) +
                 " is neither beside the program nor in " + ZANT_WINDOW_MODULE_INSTALL_DIR};
#else
  return Failure{"this zant was built without the window display (SDL2 was not found)"};
#endif
}

}  // namespace

Result<WindowDevices> open_window_display(const HostOptions& options,
                                          std::unique_ptr<KeyboardService> outside_keyboard) {
  if (!options.session.announces_window_system()) {
    return Failure{"no window can be opened: neither DISPLAY nor WAYLAND_DISPLAY is set"};
  }
  const Result<LoadedModule> loaded = load_module();
  if (!loaded.ok()) return Failure{loaded.reason()};
  const LoadedModule& module = loaded.value();
  WindowModuleRequest request;
  request.shape = options.shape;
  request.scaling = options.scaling;
  request.x11_display = options.session.x11_display.value_or("");
  request.wayland_display = options.session.wayland_display.value_or("");
  request.user_chose_video_driver = options.session.sdl_video_driver.has_value();
  // The variables the window libraries read themselves, looked at only when a window is
  // to open; set, even empty, they are the session's choice.
  request.environment = WindowEnvironment{
      .session_bus_set = environment_value("DBUS_SESSION_BUS_ADDRESS").has_value(),
      .compose_file_set = environment_value("XCOMPOSEFILE").has_value(),
      .set = &set_environment_variable};
  request.outside_keyboard = std::move(outside_keyboard);
  request.translate = &pc_keystroke_for_window_key;
  WindowModuleOpening result;
  module.entry(request, result);
  if (!result.video || !result.keyboard) {
    result.keyboard.reset();
    result.video.reset();
    // Nothing of the module is in use: it can go, with the window libraries it pulled in.
    dlclose(module.handle);
    return Failure{result.failure.empty() ? "no window can be opened" : result.failure};
  }
  // The module stays loaded for the rest of the process: its objects live until the end
  // of the run, and window libraries do not take well to being unloaded.
  return WindowDevices{.video = std::move(result.video), .keyboard = std::move(result.keyboard)};
}

}  // namespace zant::host
