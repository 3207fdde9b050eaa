# Fails when a source file includes across the layers the wrong way.
#
# The core's folders form a stack, each including only itself and the folders below it:
#   calendar -> runtime -> screen -> system -> platform -> pc
# Host code (src/host/...) includes only itself, the door (platform/) and the PC's facts
# (pc/). No core file includes a header of the host's machine: the operating system, a
# terminal or window library, or the C standard I/O and time facilities. Quoted includes
# must name their folder, so that each can be checked.
#
# Run with -DSOURCE_DIR=<tree holding src/>.
cmake_policy(VERSION 3.25)
set(core_layers calendar runtime screen system platform pc)
set(forbidden_system_headers
    "<(unistd|fcntl|termios|poll|signal|dlfcn|curses|ncurses|term|SDL|X11|png|zlib|windows|winsock|cstdio|stdio|ctime|time|sys/)[^>]*>")

set(violations "")
macro(report file line why)
  file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
  string(APPEND violations "${shown}: ${line}  (${why})\n")
endmacro()

# The folders a file of `layer` may include: itself and every core layer below it.
function(allowed_for layer out)
  if(layer STREQUAL "host")
    set(${out} host platform pc PARENT_SCOPE)
    return()
  endif()
  list(FIND core_layers ${layer} at)
  list(SUBLIST core_layers ${at} -1 below)
  set(${out} ${below} PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS core_layers ITEMS host)
  file(GLOB_RECURSE files ${SOURCE_DIR}/src/${layer}/*.hpp ${SOURCE_DIR}/src/${layer}/*.cpp
       ${SOURCE_DIR}/src/${layer}/*.h)
  allowed_for(${layer} allowed)
  foreach(file IN LISTS files)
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
      elseif(NOT layer STREQUAL "host" AND line MATCHES "${forbidden_system_headers}")
        report(${file} "${line}" "the core includes no header of the machine")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "includes against the layers:\n${violations}")
endif()
