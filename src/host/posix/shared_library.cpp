#include "host/posix/shared_library.hpp"

#include <dlfcn.h>

namespace zant::host {

namespace {

std::string loader_said(const char* fallback) {
  const char* why = dlerror();
  return why != nullptr ? why : fallback;
}

}  // namespace

Result<SharedLibrary> SharedLibrary::open(const std::string& soname) {
  // Its functions are bound as they are first called, as a linked library's are; local,
  // so that nothing loaded later binds to them by chance.
  void* handle = dlopen(soname.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) return Failure{loader_said(soname.c_str())};
  return SharedLibrary(handle, soname);
}

Result<void*> SharedLibrary::symbol(const char* name) const {
  (void)dlerror();
  void* address = dlsym(handle_, name);
  if (address == nullptr) {
    return Failure{soname_ + " has no " + name + " (" + loader_said("not found") + ")"};
  }
  return address;
}

}  // namespace zant::host
