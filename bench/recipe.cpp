// A recipe file read and checked whole, as an open does before the chips are
// loaded, and written as a save does (a temporary file flushed to the disk, then
// renamed). Target: each under 5 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <variant>

#include "recipe/recipe_file.h"

namespace {

struct Folder {
    std::string path;
    Folder() {
        std::string t = (std::filesystem::temp_directory_path() / "bench-recipe-XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

const recipe::Recipe job{"12-inch bar", machine::built_in_job_settings()};

void ReadRecipe(benchmark::State& state) {
    Folder f;
    const std::string file = f.path + "/bar.recipe";
    if (!recipe::write_recipe(file, job, "polisher", std::chrono::system_clock::now()).empty())
        state.SkipWithError("cannot write the recipe");
    for (auto _ : state) {
        auto read = recipe::read_recipe(file);
        if (!std::holds_alternative<recipe::Recipe>(read)) state.SkipWithError("the recipe was refused");
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(ReadRecipe)->Unit(benchmark::kMicrosecond);

void SaveRecipe(benchmark::State& state) {
    Folder f;
    const std::string file = f.path + "/bar.recipe";
    for (auto _ : state)
        if (!recipe::write_recipe(file, job, "polisher", std::chrono::system_clock::now()).empty())
            state.SkipWithError("cannot write the recipe");
}
BENCHMARK(SaveRecipe)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
