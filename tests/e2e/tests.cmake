# Tests that run a whole program: build/telvo on a sample host (files, transcript, dry run, its
# options, broken links and stalled descriptors) and on every state a power cut can leave of a
# recorded run, and telvo_one_request under killed and failing system calls and eight at once.
# Then the scripts that drive build/telvo on a real terminal (tmux, with the date set by
# faketime) and on a pseudo-terminal (the set-up errors' bells).
target_sources(telvo_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/check_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/concurrency_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crash_sweep_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dry_run_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fault_sweep_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_base_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notices_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options_anywhere_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/own_files_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/own_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/power_cut_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_options_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reads_once_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_test.cpp)

set(TELVO_FAKETIME_DIRS /usr/lib/x86_64-linux-gnu/faketime /usr/lib/aarch64-linux-gnu/faketime
                        /usr/lib/i386-linux-gnu/faketime /usr/lib/faketime /usr/local/lib/faketime)
find_file(TELVO_FAKETIME_LIB libfaketimeMT.so.1 PATHS ${TELVO_FAKETIME_DIRS} NO_DEFAULT_PATH)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sample_host.py)
set(TELVO_RUN_ARGS $<TARGET_FILE:telvo> ${CMAKE_SOURCE_DIR} ${TELVO_FAKETIME_LIB})
# The run screen's scenarios on a terminal of its size.
telvo_scenario_tests(run_screen_tmux ${CMAKE_CURRENT_LIST_DIR}/tmux_run_screen.py ${TELVO_RUN_ARGS})
# Runs typed into an interactive shell: Ctrl-Z and fg, keys typed during a run, terminal sizes.
telvo_scenario_tests(shell_run_tmux ${CMAKE_CURRENT_LIST_DIR}/tmux_shell_runs.py ${TELVO_RUN_ARGS}
                     $<TARGET_FILE:telvo_sync_gate>)

# A slow line: the screen's timing on a terminal paced at 20 KB/s against one at full speed; and
# vt100's bytes without padding.
add_test(NAME slow_link_pty
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/pty_slow_link.py $<TARGET_FILE:telvo>
          ${CMAKE_SOURCE_DIR})
add_test(NAME vt100_bytes_pty
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/pty_slow_link.py $<TARGET_FILE:telvo>
          ${CMAKE_SOURCE_DIR} --vt100)
set_tests_properties(slow_link_pty vt100_bytes_pty PROPERTIES TIMEOUT 120)
# Endings by signal: the ending signals leave the record of the run; SIGTERM and SIGHUP end a run
# whose output the terminal holds (Ctrl-S).
telvo_scenario_tests(endings_pty ${CMAKE_CURRENT_LIST_DIR}/pty_endings.py $<TARGET_FILE:telvo>
                     ${CMAKE_SOURCE_DIR})
# Slow links under a stand-in for the shell: one request each, no answer left for the shell, each
# pause's screen whole for its length.
foreach(rate 1200 2400 9600)
  add_test(NAME slow_link_pty_${rate}
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/pty_slow_link.py $<TARGET_FILE:telvo>
            ${CMAKE_SOURCE_DIR} --rate ${rate})
  set_tests_properties(slow_link_pty_${rate} PROPERTIES TIMEOUT 120)
endforeach()

add_test(NAME setup_error_bells_pty
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/pty_bells.py $<TARGET_FILE:telvo>)
