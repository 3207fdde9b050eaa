# Read by cpack for each generator it runs: the installer is zant-VERSION-setup.exe,
# the ZIP keeps the name of the whole.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "zant-${CPACK_PACKAGE_VERSION}-setup")
endif()
