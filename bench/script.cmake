# A scripted session of the whole program: a default 1,611-stroke main run, as a process,
# beside the stand-alone loop of its arithmetic.
if(TARGET polisher)
  add_executable(bench_script ${CMAKE_CURRENT_LIST_DIR}/script_session.cpp ${CMAKE_CURRENT_LIST_DIR}/floor_loop.cpp)
  target_link_libraries(bench_script PRIVATE polisher_machine polisher_simulator polisher_controller benchmark::benchmark)
  target_compile_definitions(bench_script PRIVATE POLISHER_PATH="$<TARGET_FILE:polisher>")
  add_dependencies(bench_script polisher)
endif()
