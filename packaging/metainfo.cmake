# The AppStream metadata as installed: packaging/io.github.zant.metainfo.xml with the
# home page and the screenshot added where it says, each only when the build is given its
# address (packaging/about.cmake). The screenshot is docs/page.png, its size read from it.
set(zant_metainfo_source ${CMAKE_CURRENT_SOURCE_DIR}/${zant_application_id}.metainfo.xml)
set(zant_metainfo ${CMAKE_CURRENT_BINARY_DIR}/${zant_application_id}.metainfo.xml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zant_metainfo_source})

set(zant_metainfo_addresses "")
if(ZANT_HOMEPAGE_URL)
  string(APPEND zant_metainfo_addresses
         "  <url type=\"homepage\">${ZANT_HOMEPAGE_URL}</url>\n")
endif()
if(ZANT_SCREENSHOT_URL)
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  set(zant_page_png ${PROJECT_SOURCE_DIR}/docs/page.png)
  file(READ ${zant_page_png} zant_png_size OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING ${zant_png_size} 0 8 zant_png_width)
  string(SUBSTRING ${zant_png_size} 8 8 zant_png_height)
  math(EXPR zant_png_width "0x${zant_png_width}")
  math(EXPR zant_png_height "0x${zant_png_height}")
  string(APPEND zant_metainfo_addresses
         "  <screenshots>\n"
         "    <screenshot type=\"default\">\n"
         "      <caption>The page on 22 September, ${zant_png_width} × ${zant_png_height} pixels</caption>\n"
         "      <image type=\"source\" width=\"${zant_png_width}\" height=\"${zant_png_height}\">"
         "${ZANT_SCREENSHOT_URL}</image>\n"
         "    </screenshot>\n"
         "  </screenshots>\n")
endif()
file(READ ${zant_metainfo_source} zant_metainfo_text)
set(zant_metainfo_marker
    "  <!-- The home page and the screenshot, where the build is told their addresses. -->\n")
string(FIND "${zant_metainfo_text}" "${zant_metainfo_marker}" zant_marker_at)
if(zant_marker_at LESS 0)
  message(FATAL_ERROR "zant: ${zant_metainfo_source} lacks the line: ${zant_metainfo_marker}")
endif()
string(REPLACE "${zant_metainfo_marker}" "${zant_metainfo_addresses}" zant_metainfo_text
       "${zant_metainfo_text}")
zant_write_file(${zant_metainfo} "${zant_metainfo_text}")
