# The Windows build's resource settings and its ZIP: zant.exe, the README and the
# manual as text, all at the top of the archive.
configure_file(${PROJECT_SOURCE_DIR}/src/host/windows/zant.rc.in
               ${CMAKE_CURRENT_BINARY_DIR}/zant.rc @ONLY)
target_sources(zant PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/zant.rc)
target_include_directories(zant PRIVATE $<$<COMPILE_LANGUAGE:RC>:${PROJECT_SOURCE_DIR}>)

install(TARGETS zant RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . RENAME README.txt)

# The manual page as plain text, where the build machine can format it.
find_program(ZANT_GROFF groff)
if(ZANT_GROFF)
  set(zant_manual_text ${CMAKE_CURRENT_BINARY_DIR}/zant.txt)
  add_custom_command(OUTPUT ${zant_manual_text}
    COMMAND sh -c "GROFF_NO_SGR=1 '${ZANT_GROFF}' -man -Tutf8 -P-cbou '${PROJECT_SOURCE_DIR}/docs/zant.1' | sed 's/$/\\r/' > '${zant_manual_text}'"
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/zant.1
    COMMENT "Formatting the manual page as text"
    VERBATIM)
  add_custom_target(zant_manual_text ALL DEPENDS ${zant_manual_text})
  install(FILES ${zant_manual_text} DESTINATION .)
else()
  message(STATUS "zant: groff not found: the Windows ZIP has no manual text")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zant)
set(CPACK_PACKAGE_VENDOR zant)
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_PACKAGE_FILE_NAME zant-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
