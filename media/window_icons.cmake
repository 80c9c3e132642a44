# The toolkit side of media/: the window's icons, and the desktop entry with
# the same picture installed as the application's icon. Only with the GUI, so
# the rest of media/ builds without wxWidgets.
if(VORLINDY_GUI)
  find_package(wxWidgets REQUIRED COMPONENTS core base)
  add_library(vorlindy_media_icons STATIC window_icons.cpp)
  # The toolkit's flags go on this target alone (not the folder), keeping
  # wxWidgets out of vorlindy_media.
  target_include_directories(vorlindy_media_icons SYSTEM PUBLIC ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(vorlindy_media_icons PUBLIC ${wxWidgets_DEFINITIONS})
  target_compile_options(vorlindy_media_icons PUBLIC ${wxWidgets_CXX_FLAGS})
  target_link_libraries(vorlindy_media_icons PUBLIC vorlindy_media ${wxWidgets_LIBRARIES})

  # What a desktop needs to list and show the program: the menu entry and the
  # AppStream metadata, named by the application id, and the theme icons at
  # every size, all drawn from the window icon's picture.
  include(GNUInstallDirs)
  set(app_id org.vorlindy.Vorlindy)
  configure_file(${app_id}.metainfo.xml.in ${CMAKE_CURRENT_BINARY_DIR}/${app_id}.metainfo.xml @ONLY)
  install(FILES ${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          COMPONENT desktop)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${app_id}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT desktop)
  foreach(size IN ITEMS 16 24 32 48 64 128 256)
    install(FILES assets/icons/vorlindy-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${app_id}.png COMPONENT desktop)
  endforeach()
  install(FILES assets/icons/vorlindy.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${app_id}.svg COMPONENT desktop)
  install(FILES copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorlindy COMPONENT desktop)
endif()
