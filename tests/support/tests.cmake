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
