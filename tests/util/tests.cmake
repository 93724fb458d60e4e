# Tests of src/util, one file per source file.
target_sources(telvo_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/crc64_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/daytime_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_helpers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_rules_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8_reading_test.cpp)
