add_executable(bench_battle ${CMAKE_CURRENT_LIST_DIR}/bench_battle.cpp
    ${CMAKE_SOURCE_DIR}/tests/game/battle/flow/BattleHarness.cpp)
target_include_directories(bench_battle PRIVATE ${CMAKE_SOURCE_DIR}/tests/game/battle)
target_compile_definitions(bench_battle PRIVATE TANKS_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
target_link_libraries(bench_battle PRIVATE tanks_game tanks_relay_server tanks_backend_server benchmark::benchmark)
