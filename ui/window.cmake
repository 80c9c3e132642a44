target_sources(vorlindy_ui PRIVATE
  code_page.cpp
  design_reader.cpp
  digit_entry.cpp
  digit_filter.cpp
  frame_geometry_gtk.cpp
  frame_gtk.cpp
  html_viewer.cpp
  label_control.cpp
  main_window.cpp
  memory_bound.cpp
  page_address.cpp
  page_memory_watchdog.cpp
  process_tree.cpp
  silent_web_view.cpp
  tab_cycle.cpp
  web_engine_guard.cpp
  window_focus.cpp)
