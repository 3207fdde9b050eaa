# zant_soname_of(<variable> <library file>): sets the cache variable to the soname of the
# shared library (the name a program linked with it records, "libz.so.1"), read from the
# library with objdump, unless it is set already. A library file that is a linker script
# rather than the library itself has none: then the variable must be given.
function(zant_soname_of variable library)
  if(${variable})
    return()
  endif()
  find_program(ZANT_OBJDUMP NAMES ${CMAKE_OBJDUMP} objdump)
  if(ZANT_OBJDUMP)
    execute_process(COMMAND ${ZANT_OBJDUMP} -p ${library} OUTPUT_VARIABLE headers
                    ERROR_QUIET RESULT_VARIABLE failed)
  endif()
  if(NOT ZANT_OBJDUMP OR failed OR NOT headers MATCHES "SONAME +([^\n ]+)")
    message(FATAL_ERROR "zant: the soname of ${library} cannot be read; set ${variable} "
            "(e.g. -D${variable}=libz.so.1)")
  endif()
  set(${variable} ${CMAKE_MATCH_1} CACHE STRING "The file name the program opens ${library} by")
endfunction()
