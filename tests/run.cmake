# Run-control tests beyond the gtest binary: build/telvo on a real terminal (tmux), with the date
# set by faketime.
set(TELVO_FAKETIME_DIRS /usr/lib/x86_64-linux-gnu/faketime /usr/lib/aarch64-linux-gnu/faketime
                        /usr/lib/i386-linux-gnu/faketime /usr/lib/faketime /usr/local/lib/faketime)
find_file(TELVO_FAKETIME_LIB libfaketimeMT.so.1 PATHS ${TELVO_FAKETIME_DIRS} NO_DEFAULT_PATH)

add_test(NAME run_screen_tmux
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/run/tmux_run_screen.py
          $<TARGET_FILE:telvo> ${CMAKE_SOURCE_DIR} ${TELVO_FAKETIME_LIB})
set_tests_properties(run_screen_tmux PROPERTIES TIMEOUT 120)

add_test(NAME setup_error_bells_pty
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/run/pty_bells.py $<TARGET_FILE:telvo>)
