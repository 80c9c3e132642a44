# Black-box tests of the whole program on the X display: the shipped binary
# and the test builds from probed.cmake, driven from outside with xdotool.
# They share the one display and window manager, so they never run in parallel.
set(_gui_tests
    test_refresh
    test_page_dialogs
    test_lifecycle
    test_engine_recovery
    test_out_of_memory)
foreach(_gui_test IN LISTS _gui_tests)
  add_test(NAME gui.${_gui_test}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/${_gui_test}.py
                   --build ${PROJECT_BINARY_DIR})
  set_tests_properties(gui.${_gui_test} PROPERTIES RESOURCE_LOCK display TIMEOUT 180)
endforeach()

# The window's frame, place and size depend on the window manager: these tests
# run under each of three, every run on a private display of its own.
foreach(_wm IN ITEMS openbox xfwm4 mutter)
  add_test(NAME gui.test_window.${_wm}
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display --wm ${_wm}
                   ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/test_window.py
                   --build ${PROJECT_BINARY_DIR})
  set_tests_properties(gui.test_window.${_wm} PROPERTIES RESOURCE_LOCK display TIMEOUT 240)
endforeach()

add_test(NAME gui.harness_selftest
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/support/harness_selftest.py)
set_tests_properties(gui.harness_selftest PROPERTIES RESOURCE_LOCK display TIMEOUT 60)
