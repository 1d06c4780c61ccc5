# Start-up of the whole program to its main window, and exit, as a process on
# the offscreen platform.
if(TARGET polisher)
  add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup.cpp)
  target_link_libraries(bench_startup PRIVATE benchmark::benchmark)
  target_compile_definitions(bench_startup PRIVATE POLISHER_PATH="$<TARGET_FILE:polisher>")
  add_dependencies(bench_startup polisher)
endif()
