# The monitor window on the real clock: redraw rate and the cost of one redraw.
if(TARGET polisher_windows)
  add_executable(bench_monitor ${CMAKE_CURRENT_LIST_DIR}/monitor_redraws.cpp)
  target_link_libraries(bench_monitor PRIVATE polisher_windows polisher_simulator polisher_qt_timers benchmark::benchmark)
endif()
