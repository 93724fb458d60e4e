# Test support shared by the subsystems' tests: temporary directories, the seams' reset before and
# after every test, and the registration of the terminal scripts' scenarios.
target_sources(telvo_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/reset_seams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temp_dir.cpp)

# One test per scenario of a terminal script (tmux, pseudo-terminals), named prefix_scenario, so
# that their pauses pass side by side: the script names its scenarios (--list) and runs one
# (--scenario NAME) with the arguments after the script; a change to it or to the shared harness
# configures again.
function(telvo_scenario_tests prefix script)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script}
               ${CMAKE_SOURCE_DIR}/tests/support/terminal_harness.py)
  execute_process(COMMAND /usr/bin/python3 ${script} --list
                  OUTPUT_VARIABLE scenarios OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" scenarios "${scenarios}")
  foreach(scenario IN LISTS scenarios)
    add_test(NAME ${prefix}_${scenario}
             COMMAND /usr/bin/python3 ${script} --scenario ${scenario} ${ARGN})
    set_tests_properties(${prefix}_${scenario} PROPERTIES TIMEOUT 120)
  endforeach()
endfunction()

# The gate on a run's first fdatasync (sync_gate.cpp), preloaded by the shell scripts' runs to
# hold a run inside the message base's lock. Built without sanitizers: it is loaded into the
# program before any sanitizer runtime.
add_library(telvo_sync_gate MODULE ${CMAKE_CURRENT_LIST_DIR}/sync_gate.cpp)
target_compile_options(telvo_sync_gate PRIVATE -fno-sanitize=all)
target_link_options(telvo_sync_gate PRIVATE -fno-sanitize=all)
target_link_libraries(telvo_sync_gate PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(telvo_tests telvo_sync_gate)
