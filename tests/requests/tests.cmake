# Tests of src/requests, one file per source file; then the request writer's test program and
# data: a one-request program that the fault sweep, the concurrency test and the node-list memory
# test run as a child, and the golden request messages.
target_sources(telvo_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/base_check_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_lookups_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_scans.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_base_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_journal_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/request_lines_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/request_texts_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/send_request_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/start_of_message_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tagline_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/target_address_test.cpp)

add_executable(telvo_one_request ${CMAKE_CURRENT_LIST_DIR}/one_request.cpp)
target_link_libraries(telvo_one_request PRIVATE telvo_core)

add_dependencies(telvo_tests telvo_one_request)
target_compile_definitions(telvo_tests PRIVATE
  TELVO_ONE_REQUEST="$<TARGET_FILE:telvo_one_request>"
  TELVO_REQUESTS_DATA="${CMAKE_CURRENT_LIST_DIR}")
