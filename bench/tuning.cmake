# The tuning bench: a test tried on the private model, in wall time, and a capture's memory.
add_executable(bench_tuning ${CMAKE_CURRENT_LIST_DIR}/tuning_model.cpp)
target_link_libraries(bench_tuning PRIVATE polisher_tuning benchmark::benchmark)
# The machine's own model fitted from two captures.
add_executable(bench_tuning_fit ${CMAKE_CURRENT_LIST_DIR}/tuning_fit.cpp)
target_link_libraries(bench_tuning_fit PRIVATE polisher_tuning benchmark::benchmark)
