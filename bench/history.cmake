# The history: what recording adds to a handler, opening the window on 100,000 runs, exporting them.
if(TARGET polisher_windows)
  add_executable(bench_history ${CMAKE_CURRENT_LIST_DIR}/history.cpp)
  target_link_libraries(bench_history PRIVATE polisher_windows polisher_history polisher_simulator benchmark::benchmark)
endif()
