# Fails when a core source includes a header of the host: the operating system, a
# terminal or window library, or the C standard I/O and time facilities.
file(GLOB_RECURSE core_files
  ${SOURCE_DIR}/src/calendar/* ${SOURCE_DIR}/src/screen/* ${SOURCE_DIR}/src/system/*
  ${SOURCE_DIR}/src/platform/platform.hpp)
set(forbidden "<(unistd|fcntl|termios|poll|signal|dlfcn|curses|ncurses|SDL|png|cstdio|stdio|ctime|time|sys/)[^>]*>")
set(bad "")
foreach(f IN LISTS core_files)
  file(STRINGS ${f} lines REGEX "#include")
  foreach(line IN LISTS lines)
    if(line MATCHES "${forbidden}")
      string(APPEND bad "${f}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "core sources include host headers:\n${bad}")
endif()
