# Tests of src/platform, one file per source file, in the folders of src/platform.
target_sources(telvo_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/files/acting_as_owner_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/dos_path_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/file_probe_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/own_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/record_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files/text_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process/run_error_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/held_stderr_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/link_meter_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/notice_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/presenter_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/terminal_answers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/terminal_caps_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/terminal_colours_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/terminal_frame_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/transcript_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/utf8_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal/video_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/time/local_time_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/time/pause_test.cpp)
