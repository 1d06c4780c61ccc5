# Opening (reading and checking) and saving a recipe file.
add_executable(bench_recipe ${CMAKE_CURRENT_LIST_DIR}/recipe.cpp)
target_link_libraries(bench_recipe PRIVATE polisher_recipe benchmark::benchmark)
