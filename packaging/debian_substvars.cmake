# The summaries, descriptions and home page of the Debian packages, as dpkg-gencontrol's
# substitution variables (debian/rules hands it this file): debian/control names the
# variables, so that the packages say what packaging/about.cmake says. A description's
# line ends become ${Newline}s; dpkg writes an empty line as Debian's " .".
function(zant_debian_description text out)
  string(STRIP "${text}" text)
  string(REPLACE "\n" "\${Newline}" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

zant_debian_description("${ZANT_DESCRIPTION}" zant_debian_description)
zant_debian_description("${ZANT_WINDOW_DESCRIPTION}" zant_window_debian_description)
# Optional (?=): each package uses only some of them.
string(CONCAT zant_debian_substvars
       "zant:Summary?=${ZANT_SUMMARY}\n"
       "zant:Description?=${zant_debian_description}\n"
       "zant-window:Summary?=${ZANT_WINDOW_SUMMARY}\n"
       "zant-window:Description?=${zant_window_debian_description}\n"
       "zant:Homepage?=${ZANT_HOMEPAGE_URL}\n")
zant_write_file(${CMAKE_CURRENT_BINARY_DIR}/debian.substvars "${zant_debian_substvars}")
