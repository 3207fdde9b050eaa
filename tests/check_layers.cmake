# Fails when a source file includes across the layers the wrong way.
#
# The core's folders form a stack, each including only itself and the folders below it:
#   calendar -> runtime -> screen -> system -> platform -> pc
# Host code (src/host/...) includes only the door (platform/), the PC's facts (pc/) and
# the host's rooms, each room itself and the rooms of a lower rank:
#   keys, page  <-  vt, window  <-  run, sdl  <-  the entry (host/*.hpp)  <-  posix, windows, web
# No core file, and no file of the pure rooms (keys, page, vt, window), includes a header
# of the machine: the operating system, a terminal or window library, or the C standard
# I/O and time facilities. Quoted includes must name their folder, so that each can be
# checked.
#
# Run with -DSOURCE_DIR=<tree holding src/>.
cmake_policy(VERSION 3.25)
set(core_layers calendar runtime screen system platform pc)
# The host's rooms by rank, lowest first; "entry" stands for the files in host/ itself.
set(host_room_ranks "keys page" "vt window" "run sdl" "entry" "posix windows web")
set(pure_rooms keys page vt window)
# For the pure rooms: the headers of an operating system, a terminal library or a window
# system (a compression library or the C library is neither).
set(machine_headers
    "<(unistd|fcntl|termios|poll|signal|dlfcn|curses|ncurses|term|SDL|X11|windows|winsock|sys/)[^>]*>")
set(forbidden_system_headers
    "<(unistd|fcntl|termios|poll|signal|dlfcn|curses|ncurses|term|SDL|X11|png|zlib|windows|winsock|cstdio|stdio|ctime|time|sys/)[^>]*>")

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

function(check_core_file file layer)
  allowed_for(${layer} allowed)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "\"([^\"]*)\"")
      set(included ${CMAKE_MATCH_1})
      if(NOT included MATCHES "/")
        report(${file} "${line}" "a quoted include names its folder")
        continue()
      endif()
      string(REGEX REPLACE "/.*" "" folder ${included})
      if(NOT folder IN_LIST allowed)
        string(REPLACE ";" ", " shown_allowed "${allowed}")
        report(${file} "${line}" "${layer} may include only ${shown_allowed}")
      endif()
    elseif(line MATCHES "${forbidden_system_headers}")
      report(${file} "${line}" "the core includes no header of the machine")
    endif()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

function(check_host_file file)
  file(RELATIVE_PATH inside ${SOURCE_DIR}/src/host ${file})
  room_of(${inside} room)
  rank_of(${room} rank)
  if(rank LESS 0)
    report(${file} "(file)" "src/host/${room} is none of the host's rooms")
    set(violations "${violations}" PARENT_SCOPE)
    return()
  endif()
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "\"([^\"]*)\"")
      set(included ${CMAKE_MATCH_1})
      if(NOT included MATCHES "/")
        report(${file} "${line}" "a quoted include names its folder")
        continue()
      endif()
      string(REGEX REPLACE "/.*" "" folder ${included})
      if(folder STREQUAL "platform" OR folder STREQUAL "pc")
        continue()
      endif()
      if(NOT folder STREQUAL "host")
        report(${file} "${line}" "host code may include only host, platform, pc")
        continue()
      endif()
      string(REGEX REPLACE "^host/" "" in_host ${included})
      room_of(${in_host} target_room)
      rank_of(${target_room} target_rank)
      if(NOT target_room STREQUAL room AND NOT target_rank LESS rank)
        report(${file} "${line}" "the room ${room} includes only itself and rooms below it")
      endif()
    elseif(room IN_LIST pure_rooms AND line MATCHES "${machine_headers}")
      report(${file} "${line}" "the room ${room} includes no header of the machine")
    endif()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS core_layers)
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${layer}/*.hpp ${SOURCE_DIR}/src/${layer}/*.cpp
       ${SOURCE_DIR}/src/${layer}/*.h)
  foreach(file IN LISTS files)
    check_core_file(${file} ${layer})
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
