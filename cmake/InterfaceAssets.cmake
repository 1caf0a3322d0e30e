# Builds what the program serves to its web view besides its own code:
# the interface (Vite, into the build tree), the window icon (256 px) and the
# interface font with the sans face that stands in for missing resume faces. Sets
# KESTROVA_UI_DIST, KESTROVA_UI_STAMP, KESTROVA_BRAND_PNG, KESTROVA_UI_FONT (and its copy in
# the build tree's resource folder, KESTROVA_RESOURCE_UI_FONT) and KESTROVA_SANS_FONT.

find_program(NPM_EXECUTABLE npm REQUIRED)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
# Debian's python3 carries fontTools (package fonttools); a python3 earlier on
# PATH (pyenv, virtualenvs) usually does not.
find_program(FONTTOOLS_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

set(KESTROVA_UMING_TTC /usr/share/fonts/truetype/arphic/uming.ttc CACHE FILEPATH
    "TrueType collection the interface font is taken from (Debian: fonts-arphic-uming)")

set(KESTROVA_WQY_MICROHEI_TTC /usr/share/fonts/truetype/wqy/wqy-microhei.ttc CACHE FILEPATH
    "TrueType collection the stand-in sans face is taken from (Debian: fonts-wqy-microhei)")

set(ui_dir ${PROJECT_SOURCE_DIR}/ui)
set(generated ${CMAKE_BINARY_DIR}/generated)
set(KESTROVA_UI_DIST ${CMAKE_BINARY_DIR}/ui-dist)
set(KESTROVA_UI_STAMP ${generated}/ui.stamp)
set(KESTROVA_BRAND_PNG ${generated}/brand.png)
set(KESTROVA_UI_FONT ${generated}/fonts/uming.ttf)
set(KESTROVA_SANS_FONT ${generated}/fonts/wqy-microhei.ttf)

file(GLOB_RECURSE ui_sources CONFIGURE_DEPENDS
  ${ui_dir}/src/*
  ${ui_dir}/index.html
  ${ui_dir}/vite.config.ts
  ${ui_dir}/tsconfig*.json
  ${ui_dir}/package.json
  ${ui_dir}/package-lock.json)
list(FILTER ui_sources EXCLUDE REGEX "\\.test\\.tsx?$")

add_custom_command(
  OUTPUT ${KESTROVA_UI_STAMP}
  COMMAND ${NPM_EXECUTABLE} run --silent build -- --outDir ${KESTROVA_UI_DIST} --emptyOutDir
  COMMAND ${CMAKE_COMMAND} -E touch ${KESTROVA_UI_STAMP}
  WORKING_DIRECTORY ${ui_dir}
  DEPENDS ${ui_sources}
  COMMENT "Building the interface (Vite)"
  VERBATIM)

add_custom_command(
  OUTPUT ${KESTROVA_BRAND_PNG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
  COMMAND ${RSVG_CONVERT} -w 256 -h 256 -o ${KESTROVA_BRAND_PNG} ${PROJECT_SOURCE_DIR}/assets/brand.svg
  DEPENDS ${PROJECT_SOURCE_DIR}/assets/brand.svg
  COMMENT "Drawing brand.png"
  VERBATIM)

# Writes face 0 of a TrueType collection as a font file of its own, without its bitmap tables;
# after them, the glyphs of the characters listed in a file come first in it.
function(kestrova_extract_face collection output description)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "FIRST_CHARACTERS" "")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/fonts
    COMMAND ${FONTTOOLS_PYTHON} ${PROJECT_SOURCE_DIR}/assets/tools/extract_ttc_face.py
            ${collection} 0 ${output} ${arg_FIRST_CHARACTERS}
    DEPENDS ${PROJECT_SOURCE_DIR}/assets/tools/extract_ttc_face.py ${collection}
            ${arg_FIRST_CHARACTERS}
    COMMENT "Extracting ${description}"
    VERBATIM)
endfunction()

# The interface face with the glyphs its first screens draw at the front of the file, where
# the web engine reads them in a few runs of pages (assets/tools/interface_characters.py).
kestrova_extract_face(${KESTROVA_UMING_TTC} ${KESTROVA_UI_FONT}
  "the interface font (AR PL UMing CN)"
  FIRST_CHARACTERS ${PROJECT_SOURCE_DIR}/assets/fonts/first-characters.txt)
kestrova_extract_face(${KESTROVA_WQY_MICROHEI_TTC} ${KESTROVA_SANS_FONT}
  "the stand-in sans face (WenQuanYi Micro Hei)")

# The interface face in the build tree's resource folder too (share/kestrova/fonts, as
# installed), where the program reads it from instead of writing a copy at its first start.
set(KESTROVA_RESOURCE_UI_FONT ${CMAKE_BINARY_DIR}/share/kestrova/fonts/uming.ttf)
add_custom_command(
  OUTPUT ${KESTROVA_RESOURCE_UI_FONT}
  COMMAND ${CMAKE_COMMAND} -E copy ${KESTROVA_UI_FONT} ${KESTROVA_RESOURCE_UI_FONT}
  DEPENDS ${KESTROVA_UI_FONT}
  VERBATIM)
