# Screen tests beyond the gtest binary: the presenter's frames replayed in the pyte terminal
# emulator, and a real terminal (tmux) showing a window and the running clock.
add_executable(frame_stream ${CMAKE_CURRENT_SOURCE_DIR}/screen/frame_stream.cpp)
target_link_libraries(frame_stream PRIVATE telvo_core)

add_executable(screen_demo ${CMAKE_CURRENT_SOURCE_DIR}/screen/screen_demo.cpp)
target_link_libraries(screen_demo PRIVATE telvo_core)

foreach(term xterm-256color xterm linux)
  add_test(NAME presenter_pyte_${term}
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/screen/pyte_roundtrip.py
                   $<TARGET_FILE:frame_stream> ${term})
endforeach()

add_test(NAME presenter_tmux
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/screen/tmux_screen.py
                 $<TARGET_FILE:screen_demo>)
set_tests_properties(presenter_tmux PROPERTIES TIMEOUT 120)
