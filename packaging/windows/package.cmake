# The Windows build's resource settings and its packages, both holding zant.exe, a
# README and the licence of their own, as Windows texts (CR LF):
#   zant-VERSION-windows-x86_64.zip  for those who want no installer
#   zant-VERSION-setup.exe           an installer (NSIS): a Start menu entry and an
#                                    uninstaller; made where makensis is installed
configure_file(${PROJECT_SOURCE_DIR}/src/host/windows/zant.rc.in
               ${CMAKE_CURRENT_BINARY_DIR}/zant.rc @ONLY)
target_sources(zant PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/zant.rc)
target_include_directories(zant PRIVATE $<$<COMPILE_LANGUAGE:RC>:${PROJECT_SOURCE_DIR}>)

set(zant_windows_dir ${PROJECT_SOURCE_DIR}/packaging/windows)
configure_file(${zant_windows_dir}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY
               NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt @ONLY
               NEWLINE_STYLE CRLF)
install(TARGETS zant RUNTIME DESTINATION .)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
        DESTINATION .)

# The version, summary, description, contact and home page are packaging/about.cmake's,
# as the Linux packages' are; the home page only when one is set.
set(CPACK_PACKAGE_NAME zant)
set(CPACK_PACKAGE_VENDOR "the zant developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${ZANT_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION "${ZANT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${ZANT_PACKAGE_MAINTAINER}")
if(ZANT_PACKAGE_MAINTAINER MATCHES "[.]invalid>$")
  message(STATUS "zant: the installer names no maintainer: set ZANT_PACKAGE_MAINTAINER")
endif()
if(ZANT_HOMEPAGE_URL)
  set(CPACK_PACKAGE_HOMEPAGE_URL "${ZANT_HOMEPAGE_URL}")
  set(CPACK_NSIS_URL_INFO_ABOUT "${ZANT_HOMEPAGE_URL}")
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY zant)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY zant)
set(CPACK_PACKAGE_EXECUTABLES zant zant)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The values reach the installer's script as written here, quotes and backslashes too.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_FILE_NAME zant-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_GENERATOR ZIP)

find_program(ZANT_MAKENSIS makensis)
if(ZANT_MAKENSIS)
  list(APPEND CPACK_GENERATOR NSIS)
else()
  message(STATUS "zant: makensis not found (Debian: nsis): no Windows installer")
endif()
# The installer: a 64-bit program's folder, zant.exe at its top, its icon for the
# installer, the uninstaller and the Apps list; a licence page; a silent run (/S)
# installs to the default folder with the Start menu entry.
# A 64-bit installer (Debian's nsis has the amd64 stubs), which writes the 64-bit
# registry and runs where only 64-bit programs run, wine without its 32-bit half too.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_PACKAGE_NAME zant)
set(CPACK_NSIS_DISPLAY_NAME "zant ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MUI_ICON ${zant_windows_dir}/zant.ico)
set(CPACK_NSIS_MUI_UNIICON ${zant_windows_dir}/zant.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME zant.exe)
set(CPACK_NSIS_CONTACT "${ZANT_PACKAGE_MAINTAINER}")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The installer keeps its folder under the vendor's registry key; CPack's uninstaller
# removes that but leaves the vendor's key, empty. Both go, before CPack's own removals
# (which then have nothing left to do).
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  DeleteRegKey SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\"
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# The installer's own file name, set when cpack runs its generator.
set(CPACK_PROJECT_CONFIG_FILE ${zant_windows_dir}/cpack_generator_options.cmake)
include(CPack)
