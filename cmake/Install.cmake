# What `cmake --install` puts where, under the usual prefix layout:
#   bin/kestrova
#   share/kestrova/fonts/uming.ttf          resources beside the program: the interface face
#                                           (and a sample-archive.resumex override, if put there)
#   share/applications/com.kestrova.desktop.desktop
#   share/metainfo/com.kestrova.desktop.metainfo.xml
#   share/mime/packages/com.kestrova.desktop.xml   the archive file type (*.resumex)
#   share/icons/hicolor/<size>/apps/com.kestrova.desktop.png (+ scalable SVG)
#   share/icons/hicolor/<size>/mimetypes/application-x-kestrova-archive.png (+ scalable SVG)
#   share/man/man1/kestrova.1.gz, share/doc/kestrova/{copyright,changelog.gz}
# Included from host/CMakeLists.txt, where the program target exists.

include(GNUInstallDirs)

set(desktop_dir ${PROJECT_SOURCE_DIR}/assets/desktop)
set(debian_dir ${PROJECT_SOURCE_DIR}/assets/debian)
set(icons_out ${CMAKE_BINARY_DIR}/generated/icons)
set(KESTROVA_ICON_SIZES 16 22 24 32 48 64 128 256 512)

# Renders `svg` at every icon size into icons_out/<size>/<name>.png; appends the outputs to
# the variable named by `outputs`.
function(kestrova_render_icon svg name outputs)
  set(rendered)
  foreach(size IN LISTS KESTROVA_ICON_SIZES)
    set(png ${icons_out}/${size}x${size}/${name}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${icons_out}/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
      DEPENDS ${svg}
      VERBATIM)
    list(APPEND rendered ${png})
  endforeach()
  set(${outputs} ${${outputs}} ${rendered} PARENT_SCOPE)
endfunction()

set(icon_files)
kestrova_render_icon(${PROJECT_SOURCE_DIR}/assets/brand.svg com.kestrova.desktop icon_files)
kestrova_render_icon(${desktop_dir}/application-x-kestrova-archive.svg
                     application-x-kestrova-archive icon_files)

# Debian wants documentation compressed, and reproducibly (no name or time in the header).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(docs_out ${CMAKE_BINARY_DIR}/generated/doc)
set(changelog_gz ${docs_out}/changelog.gz)
set(manual_gz ${docs_out}/kestrova.1.gz)
add_custom_command(
  OUTPUT ${changelog_gz} ${manual_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${docs_out}
  COMMAND sh -c "${GZIP_EXECUTABLE} -9nc \"$1\" > \"$2\" && ${GZIP_EXECUTABLE} -9nc \"$3\" > \"$4\""
          gzip ${debian_dir}/changelog ${changelog_gz} ${debian_dir}/kestrova.1 ${manual_gz}
  DEPENDS ${debian_dir}/changelog ${debian_dir}/kestrova.1
  VERBATIM)

add_custom_target(kestrova_install_files ALL DEPENDS ${icon_files} ${changelog_gz} ${manual_gz})

install(TARGETS kestrova RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program's own modules, where it looks for them: lib/kestrova/ beside bin/ (not the
# multiarch folder: the path is fixed relative to the program).
install(TARGETS kestrova_poppler LIBRARY DESTINATION lib/kestrova)
# The resource folder the program looks for beside itself (../share/kestrova): the interface
# face, and a sample-archive.resumex if one is put there.
install(FILES ${KESTROVA_UI_FONT} DESTINATION ${CMAKE_INSTALL_DATADIR}/kestrova/fonts)
install(FILES ${desktop_dir}/com.kestrova.desktop.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/com.kestrova.desktop.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop_dir}/com.kestrova.desktop.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME com.kestrova.desktop.xml)
foreach(size IN LISTS KESTROVA_ICON_SIZES)
  set(folder ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size})
  install(FILES ${icons_out}/${size}x${size}/com.kestrova.desktop.png DESTINATION ${folder}/apps)
  install(FILES ${icons_out}/${size}x${size}/application-x-kestrova-archive.png
          DESTINATION ${folder}/mimetypes)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/brand.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME com.kestrova.desktop.svg)
install(FILES ${desktop_dir}/application-x-kestrova-archive.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)
install(FILES ${manual_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${debian_dir}/copyright ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrova)
