# The simulated card: machine time per wall second with both axes running, and
# the cost of one port access; plus a tool that prints the model's figures.
add_executable(bench_simulator ${CMAKE_CURRENT_LIST_DIR}/simulator_bench.cpp)
target_link_libraries(bench_simulator PRIVATE polisher_sim_rig benchmark::benchmark)

add_executable(simulator_figures ${CMAKE_CURRENT_LIST_DIR}/simulator_figures.cpp)
target_link_libraries(simulator_figures PRIVATE polisher_sim_rig)
