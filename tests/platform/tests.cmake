# Tests of src/platform, one file per source file.
target_sources(telvo_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dos_path_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/held_stderr_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/local_time_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notice_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pause_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/presenter_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_error_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_answers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_caps_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_frame_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transcript_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_test.cpp)
