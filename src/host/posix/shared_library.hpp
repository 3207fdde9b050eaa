// A shared library that the program opens itself, when a run first needs it, instead of
// one the dynamic loader opens at every start: a run pays for a library only if it uses
// it. The library's package stays a dependency of the program's package all the same
// (the packages name it); a library missing all the same is a fault of the installation,
// reported in one line where it is first needed.
//
// Once opened, a library stays for the rest of the process, as a linked one does: no
// handle is ever closed, so a SharedLibrary is a plain value.
//
// Implements [x] opening by file name, looking up functions [ ] closing
#pragma once

#include <string>
#include <string_view>

#include "host/run/result.hpp"

namespace zant::host {

class SharedLibrary {
 public:
  // Opens the library of that file name (its soname, "libz.so.1"), looked for where the
  // dynamic loader looks for the libraries a program is linked with. A failure says what
  // the loader said: "libz.so.1: cannot open shared object file: ...".
  static Result<SharedLibrary> open(const std::string& soname);

  // Looks the library's function `name` up into `slot` (a pointer of its type); the
  // first one missing is said in `missing`, so that a whole table of functions is looked
  // up and then checked once.
  template <typename F>
  void look_up(F*& slot, const char* name, std::string& missing) const {
    const Result<void*> found = symbol(name);
    if (found.ok()) {
      slot = reinterpret_cast<F*>(found.value());
    } else if (missing.empty()) {
      missing = found.reason();
    }
  }

 private:
  SharedLibrary(void* handle, std::string soname) : handle_(handle), soname_(std::move(soname)) {}
  Result<void*> symbol(const char* name) const;

  void* handle_;
  std::string soname_;
};

// Opens the library of that file name and takes a table of its functions from it:
// `look_up_all(library, table, missing)` looks each one up (SharedLibrary::look_up). A
// failure names the library by `what` it is and says why: "zlib cannot be opened: ..."
// or "zlib is not usable: libz.so.1 has no crc32 (...)".
template <typename Table, typename LookUpAll>
Result<Table> open_functions(const std::string& soname, std::string_view what,
                             LookUpAll look_up_all) {
  const Result<SharedLibrary> opened = SharedLibrary::open(soname);
  if (!opened.ok()) return Failure{std::string(what) + " cannot be opened: " + opened.reason()};
  Table table{};
  std::string missing;
  look_up_all(opened.value(), table, missing);
  if (!missing.empty()) return Failure{std::string(what) + " is not usable: " + missing};
  return table;
}

}  // namespace zant::host
