add_executable(bench_conversion ${CMAKE_CURRENT_LIST_DIR}/conversion.cpp)
target_link_libraries(bench_conversion PRIVATE polisher_hardware benchmark::benchmark)
