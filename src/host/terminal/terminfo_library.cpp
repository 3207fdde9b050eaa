/*
 * Fills one table of function pointers, either with the linked library's own functions or by
 * looking up the same six names in a library opened by file name; ZANT_TINFO_SONAME settles which
 * when the program is built.
 */
#include "host/terminal/terminfo_library.hpp"

#include "host/posix/shared_library.hpp"

#ifndef ZANT_TINFO_SONAME
extern "C" {
int setupterm(const char* name, int fd, int* error);
struct term* set_curterm(struct term* terminal);
int del_curterm(struct term* terminal);
char* tigetstr(const char* name);
int tigetflag(const char* name);
char* tiparm(const char* format, ...);
}
#endif

namespace zant::host {

Result<TerminfoFunctions> open_terminfo(const std::string& soname) {
  return open_functions<TerminfoFunctions>(
      soname, "the terminal database's library",
      [](const SharedLibrary& library, TerminfoFunctions& table, std::string& missing) {
        // The names are strings, so a misspelt one shows only when the library is opened.
        library.look_up(table.setupterm, "setupterm", missing);
        library.look_up(table.set_curterm, "set_curterm", missing);
        library.look_up(table.del_curterm, "del_curterm", missing);
        library.look_up(table.tigetstr, "tigetstr", missing);
        library.look_up(table.tigetflag, "tigetflag", missing);
        library.look_up(table.tiparm, "tiparm", missing);
      });
}

const Result<TerminfoFunctions>& terminfo_functions() {
#ifdef ZANT_TINFO_SONAME
  // Made once, so a failure to open is kept too: later calls return the same error without another
  // try.
  static const Result<TerminfoFunctions> functions = open_terminfo(ZANT_TINFO_SONAME);
#else
  static const Result<TerminfoFunctions> functions =
      TerminfoFunctions{&setupterm, &set_curterm, &del_curterm, &tigetstr, &tigetflag, &tiparm};
#endif
  return functions;
}

}  // namespace zant::host
