# The machine's handlers on the simulated card, in wall time.
add_executable(bench_machine ${CMAKE_CURRENT_LIST_DIR}/machine_ticks.cpp)
target_link_libraries(bench_machine PRIVATE polisher_machine polisher_simulator benchmark::benchmark)
