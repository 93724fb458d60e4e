# Tests of src/run in-process, one file per source file.
target_sources(telvo_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/check_run_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line_parse_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/day_check_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/maker_texts_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pick_random_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_options_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_screens_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/start_up_test.cpp)
