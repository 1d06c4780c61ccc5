# What publishing to a broker costs the machine: per tick, and a whole main run as a process.
if(TARGET polisher)
  add_executable(bench_telemetry ${CMAKE_CURRENT_LIST_DIR}/telemetry_bench.cpp)
  target_link_libraries(bench_telemetry PRIVATE polisher_telemetry polisher_simulator benchmark::benchmark)
  target_compile_definitions(bench_telemetry PRIVATE POLISHER_PATH="$<TARGET_FILE:polisher>")
  add_dependencies(bench_telemetry polisher)
endif()
