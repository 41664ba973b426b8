add_executable(bench_functions ${CMAKE_CURRENT_LIST_DIR}/bench_functions.cpp)
target_link_libraries(bench_functions PRIVATE tanks_backend_server benchmark::benchmark)
target_include_directories(bench_functions PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(bench_functions PRIVATE TANKS_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
