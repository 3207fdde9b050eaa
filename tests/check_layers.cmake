# Fails when a source file includes across the layers the wrong way.
#
# The core's folders form a stack, each including only itself and the folders below it:
#   calendar -> runtime -> screen -> system -> platform -> pc
# Host code (src/host/...) includes only the door (platform/), the PC's facts (pc/) and
# the host's rooms, each room itself and the rooms of a lower rank:
#   keys, page  <-  vt, window  <-  run, sdl  <-  posix, windows, web  <-  terminal
#     <-  the entry (the files in host/ itself: its door and each system's entry)
# No core file, and no file of the pure rooms (keys, page, vt, window), includes a header
# of the machine: the operating system, a terminal or window library, or the C standard
# I/O and time facilities. Quoted includes must name their folder, so that each can be
# checked. The environment and the locale are read and set (getenv, setenv, unsetenv,
# putenv, setlocale) only where the process is set up and where the program's
# environment is read: the operating systems' rooms (posix, windows, web), the entries
# (the files in host/ itself) and the options (host/run/options.cpp); as ScummVM's
# forbidden.h poisons them, no other file calls them.
#
# Run with -DSOURCE_DIR=<tree holding src/>.
cmake_policy(VERSION 3.25)
set(core_layers calendar runtime screen system platform pc)
# The host's rooms by rank, lowest first; "entry" stands for the files in host/ itself.
set(host_room_ranks "keys page" "vt window" "run sdl" "posix windows web" "terminal" "entry")
set(pure_rooms keys page vt window)
# For the pure rooms: the headers of an operating system, a terminal library or a window
# system (a compression library or the C library is neither).
set(machine_headers
    "<(unistd|fcntl|termios|poll|signal|dlfcn|curses|ncurses|term|SDL|X11|windows|winsock|sys/)[^>]*>")
set(forbidden_system_headers
    "<(unistd|fcntl|termios|poll|signal|dlfcn|curses|ncurses|term|SDL|X11|png|zlib|windows|winsock|cstdio|stdio|ctime|time|sys/)[^>]*>")

# The calls that read or set the environment or the locale, and where they may stand.
set(environment_calls
    "(^|[^A-Za-z0-9_])(getenv|secure_getenv|setenv|unsetenv|putenv|setlocale)[ \t]*\\(")
set(environment_rooms posix windows web entry)
set(environment_files run/options.cpp)

set(violations "")
macro(report file line why)
  file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
  string(APPEND violations "${shown}: ${line}  (${why})\n")
endmacro()

# The folders a file of `layer` may include: itself and every core layer below it.
function(allowed_for layer out)
  list(FIND core_layers ${layer} at)
  list(SUBLIST core_layers ${at} -1 below)
  set(${out} ${below} PARENT_SCOPE)
endfunction()

# The rank of a host room; -1 for a folder that is no room.
function(rank_of room out)
  set(rank 0)
  foreach(rooms IN LISTS host_room_ranks)
    string(REPLACE " " ";" rooms "${rooms}")
    if(room IN_LIST rooms)
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# The room of a path under src/host/ ("entry" for host/ itself).
function(room_of path out)
  if(path MATCHES "^([^/]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} entry PARENT_SCOPE)
  endif()
endfunction()

# Reads the includes of `file`: a quoted one must name its folder, and then goes to the
# function `on_quoted` (with the file, the line and the included path); an angled one
# that matches `machine_pattern` (none when empty) is reported with `machine_why`.
function(check_includes file on_quoted machine_pattern machine_why)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "\"([^\"]*)\"")
      set(included ${CMAKE_MATCH_1})
      if(NOT included MATCHES "/")
        report(${file} "${line}" "a quoted include names its folder")
      else()
        cmake_language(CALL ${on_quoted} ${file} "${line}" ${included})
      endif()
    elseif(machine_pattern AND line MATCHES "${machine_pattern}")
      report(${file} "${line}" "${machine_why}")
    endif()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

# A core file of `layer` includes only its own layer and those below it.
function(check_core_include file line included)
  string(REGEX REPLACE "/.*" "" folder ${included})
  allowed_for(${layer} allowed)
  if(NOT folder IN_LIST allowed)
    string(REPLACE ";" ", " shown_allowed "${allowed}")
    report(${file} "${line}" "${layer} may include only ${shown_allowed}")
  endif()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

# A host file of `room` (ranked `rank`) includes the door, the PC's facts, its own room
# and the rooms below it.
function(check_host_include file line included)
  string(REGEX REPLACE "/.*" "" folder ${included})
  if(folder STREQUAL "platform" OR folder STREQUAL "pc")
    return()
  endif()
  if(NOT folder STREQUAL "host")
    report(${file} "${line}" "host code may include only host, platform, pc")
  else()
    string(REGEX REPLACE "^host/" "" in_host ${included})
    room_of(${in_host} target_room)
    rank_of(${target_room} target_rank)
    if(NOT target_room STREQUAL room AND NOT target_rank LESS rank)
      report(${file} "${line}" "the room ${room} includes only itself and rooms below it")
    endif()
  endif()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

# A file that reads or sets the environment or the locale where it may not; `where` says
# where it may.
function(check_environment_calls file where)
  file(STRINGS ${file} calls REGEX "${environment_calls}")
  foreach(line IN LISTS calls)
    if(NOT line MATCHES "^[ \t]*//")
      string(STRIP "${line}" shown)
      report(${file} "${shown}" "${where}")
    endif()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

function(check_host_file file)
  file(RELATIVE_PATH inside ${SOURCE_DIR}/src/host ${file})
  room_of(${inside} room)
  rank_of(${room} rank)
  if(NOT room IN_LIST environment_rooms AND NOT inside IN_LIST environment_files)
    check_environment_calls(${file}
        "only the operating systems' rooms, the entries and the options touch the environment or the locale")
  endif()
  if(rank LESS 0)
    report(${file} "(file)" "src/host/${room} is none of the host's rooms")
  elseif(room IN_LIST pure_rooms)
    check_includes(${file} check_host_include "${machine_headers}"
                   "the room ${room} includes no header of the machine")
  else()
    check_includes(${file} check_host_include "" "")
  endif()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS core_layers)
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${layer}/*.hpp ${SOURCE_DIR}/src/${layer}/*.cpp
       ${SOURCE_DIR}/src/${layer}/*.h)
  foreach(file IN LISTS files)
    check_includes(${file} check_core_include "${forbidden_system_headers}"
                   "the core includes no header of the machine")
    check_environment_calls(${file} "the core reads the environment through the door")
  endforeach()
endforeach()
file(GLOB_RECURSE files ${SOURCE_DIR}/src/host/*.hpp ${SOURCE_DIR}/src/host/*.cpp
     ${SOURCE_DIR}/src/host/*.h)
foreach(file IN LISTS files)
  check_host_file(${file})
endforeach()

if(violations)
  message(FATAL_ERROR "includes against the layers:\n${violations}")
endif()
