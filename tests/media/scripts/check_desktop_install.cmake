# Installs the "desktop" component of a build into a scratch prefix and checks
# that the menu entry, the metadata and the theme icons land where desktops look.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DSOURCE_DIR=... -P check_desktop_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component desktop
                        --prefix ${PREFIX}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed: ${status}")
endif()

set(id org.vorlindy.Vorlindy)
set(entry ${PREFIX}/share/applications/${id}.desktop)
set(pairs "${entry}|${SOURCE_DIR}/media/${id}.desktop"
          "${PREFIX}/share/icons/hicolor/scalable/apps/${id}.svg|${SOURCE_DIR}/media/assets/icons/vorlindy.svg"
          "${PREFIX}/share/doc/vorlindy/copyright|${SOURCE_DIR}/media/copyright")
foreach(size 16 24 32 48 64 128 256)
  list(APPEND pairs
       "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${id}.png|${SOURCE_DIR}/media/assets/icons/vorlindy-${size}.png")
endforeach()
foreach(pair IN LISTS pairs)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 installed)
  list(GET pair 1 original)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${installed} ${original}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${installed} is missing or differs from ${original}")
  endif()
endforeach()

# The entry starts the program and names the icon by its theme name.
file(STRINGS ${entry} lines)
foreach(wanted "[Desktop Entry]" "Type=Application" "Exec=vorlindy" "Icon=${id}")
  list(FIND lines "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${entry} lacks the line ${wanted}")
  endif()
endforeach()

# The metadata names the desktop entry and carries the project's version.
file(READ ${PREFIX}/share/metainfo/${id}.metainfo.xml metainfo)
foreach(wanted "<launchable type=\"desktop-id\">${id}.desktop</launchable>"
               "<release version=\"${VERSION}\"")
  string(FIND "${metainfo}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the metadata lacks ${wanted}")
  endif()
endforeach()
