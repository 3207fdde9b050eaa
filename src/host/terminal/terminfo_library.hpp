// The terminal database's reading functions (libtinfo), as one table: the linked
// library's, or, in a build that opens the library at its first use (ZANT_TINFO_SONAME),
// those of the library opened the first time a run reads the database, so that a run
// without a terminal never loads it.
//
// Process-wide: the table is made once, at the first call, and never changes; an opened
// library stays open, as a linked one does.
//
// Implements [x] the functions TerminalDescription calls [ ] reading capabilities (there)
#pragma once

#include <string>

#include "host/run/result.hpp"

// The library's terminal record, only ever passed on.
struct term;

namespace zant::host {

// term.h declares these too, but also defines macros (lines, columns, ...) that would
// clash with ordinary names.
struct TerminfoFunctions {
  int (*setupterm)(const char* name, int fd, int* error);
  struct term* (*set_curterm)(struct term* terminal);
  int (*del_curterm)(struct term* terminal);
  char* (*tigetstr)(const char* name);
  int (*tigetflag)(const char* name);
  char* (*tiparm)(const char* format, ...);
};

// The functions, or why the library cannot be had: "the terminal database's library
// cannot be opened: libtinfo.so.6: cannot open shared object file: ...".
const Result<TerminfoFunctions>& terminfo_functions();

// The functions of the library of that file name, opened now.
Result<TerminfoFunctions> open_terminfo(const std::string& soname);

}  // namespace zant::host
