# Tests of src/screen, one file per source file; then the screen's test programs and scripts: the
# presenter's frames replayed in the pyte terminal emulator, and a real terminal (tmux) showing a
# window and the running clock. They drive small programs built from the toolkit and the
# presenter, not the binary, so they stay beside the code they exercise.
target_sources(telvo_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/centre_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clock_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/direct_video_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp)

add_executable(frame_stream ${CMAKE_CURRENT_LIST_DIR}/frame_stream.cpp)
target_link_libraries(frame_stream PRIVATE telvo_core)

add_executable(screen_demo ${CMAKE_CURRENT_LIST_DIR}/screen_demo.cpp)
target_link_libraries(screen_demo PRIVATE telvo_core)

# The terminal matrix: random edits and the run's own screens, under a UTF-8 and a C locale. Under
# the C locale every terminal draws frames with its own line drawing, except ansi, whose acsc
# maps them to bytes above 7F: plain ASCII there.
set(TELVO_PYTE_ROUNDTRIP /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/pyte_roundtrip.py
                         $<TARGET_FILE:frame_stream>)
foreach(term xterm-256color xterm tmux-256color screen linux vt100 vt220 ansi)
  set(frames line)
  if(term STREQUAL "ansi")
    set(frames ascii)
  endif()
  add_test(NAME presenter_pyte_${term} COMMAND ${TELVO_PYTE_ROUNDTRIP} ${term})
  add_test(NAME presenter_pyte_${term}_screens COMMAND ${TELVO_PYTE_ROUNDTRIP} ${term} --screens)
  add_test(NAME presenter_pyte_${term}_c COMMAND ${TELVO_PYTE_ROUNDTRIP} ${term} --c ${frames})
  add_test(NAME presenter_pyte_${term}_c_screens
           COMMAND ${TELVO_PYTE_ROUNDTRIP} ${term} --c ${frames} --screens)
endforeach()

# One test per scenario of the screen on tmux, so that they run side by side.
telvo_scenario_tests(presenter_tmux ${CMAKE_CURRENT_LIST_DIR}/tmux_screen.py
                     $<TARGET_FILE:screen_demo>)

# xterm-direct takes RGB colours in a form pyte does not read: tmux checks those.
add_test(NAME presenter_tmux_xterm-direct
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/tmux_direct_colour.py
                 $<TARGET_FILE:frame_stream>)
