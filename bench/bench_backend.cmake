add_executable(bench_backend ${CMAKE_CURRENT_LIST_DIR}/bench_backend.cpp)
target_link_libraries(bench_backend PRIVATE tanks_backend_client benchmark::benchmark)
# Stores that take long to make (the 100k-account leaderboard) are made once and kept here.
target_compile_definitions(bench_backend PRIVATE TANKS_BENCH_CACHE_DIR="${CMAKE_BINARY_DIR}/bench-cache")
