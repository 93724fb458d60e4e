# Test support shared by the subsystems' tests: temporary directories, the seams' reset before and
# after every test.
target_sources(telvo_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/reset_seams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temp_dir.cpp)
