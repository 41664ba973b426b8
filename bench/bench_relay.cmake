add_executable(bench_relay ${CMAKE_CURRENT_LIST_DIR}/bench_relay.cpp)
target_link_libraries(bench_relay PRIVATE tanks_relay_client tanks_relay_server benchmark::benchmark)
