# The request writer's test programs and data: a one-request program that the fault sweep, the
# concurrency test and the memory test run as a child, and the golden request messages.
add_executable(telvo_one_request ${CMAKE_CURRENT_SOURCE_DIR}/requests/one_request.cpp)
target_link_libraries(telvo_one_request PRIVATE telvo_core)

add_dependencies(telvo_tests telvo_one_request)
target_compile_definitions(telvo_tests PRIVATE
  TELVO_ONE_REQUEST="$<TARGET_FILE:telvo_one_request>"
  TELVO_REQUESTS_DATA="${CMAKE_CURRENT_SOURCE_DIR}/requests")

target_sources(telvo_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/requests/request_screen_test.cpp)
