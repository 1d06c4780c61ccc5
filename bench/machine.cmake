# The machine's handlers on the simulated card, in wall time.
add_executable(bench_machine ${CMAKE_CURRENT_LIST_DIR}/machine_ticks.cpp)
target_link_libraries(bench_machine PRIVATE polisher_machine polisher_simulator benchmark::benchmark)

# A 14-hour session: what the windows keep of their printed lines, hour by hour.
add_executable(long_session ${CMAKE_CURRENT_LIST_DIR}/long_session.cpp)
target_link_libraries(long_session PRIVATE polisher_machine polisher_simulator)
