add_executable(bench_backend ${CMAKE_CURRENT_LIST_DIR}/bench_backend.cpp)
target_link_libraries(bench_backend PRIVATE tanks_backend_server benchmark::benchmark)
