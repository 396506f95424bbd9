// Cost of the store's hot calls: a durable SetInt (one WAL commit), a SetInt that repeats
// the stored value, and a GetInt served from memory.

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace {

// Times writes, reads and saves on a key-value store, with setup done before each timed loop. The
// on-disk cases declare their scratch directory before the store, and that order matters: locals
// are destroyed in reverse, so the store goes before its files are deleted.
class ScratchDir {
public:
    ScratchDir() {
        std::random_device rd;
        // The process id and a random number keep concurrent runs, and successive cases in one
        // process, in separate directories.
        path_ = std::filesystem::temp_directory_path() /
                ("dp-kvstore-bench-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Adds distinct keys before timing starts, so the Arg sizes show whether the entry count affects
// the timed call.
std::unique_ptr<dp::KeyValueStore> OpenWithEntries(const std::filesystem::path& dir, int entries) {
    auto store = dp::KeyValueStore::Open(dir).value_or(nullptr);
    for (int i = 0; i < entries; ++i) store->SetInt("BoughtCharacter_" + std::to_string(i), i);
    return store;
}

void BM_SetIntDurable(benchmark::State& state) {
    ScratchDir dir;
    auto store = OpenWithEntries(dir.Path(), static_cast<int>(state.range(0)));
    std::int32_t coins = 0;
    // The value changes on every pass; repeating it would measure the unchanged case instead.
    for (auto _ : state) benchmark::DoNotOptimize(store->SetInt("Total Coins", ++coins));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntDurable)->Arg(10)->Arg(1000);

void BM_SetIntUnchanged(benchmark::State& state) {
    ScratchDir dir;
    auto store = OpenWithEntries(dir.Path(), 10);
    // Stored beforehand so that even the first timed call repeats the value.
    store->SetInt("Selected", 3);
    for (auto _ : state) benchmark::DoNotOptimize(store->SetInt("Selected", 3));
}
BENCHMARK(BM_SetIntUnchanged);

void BM_GetInt(benchmark::State& state) {
    ScratchDir dir;
    auto store = OpenWithEntries(dir.Path(), static_cast<int>(state.range(0)));
    store->SetInt("Total Coins", 150);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("Total Coins"));
}
BENCHMARK(BM_GetInt)->Arg(10)->Arg(1000);

void BM_SetIntInMemory(benchmark::State& state) {
    auto store = dp::KeyValueStore::OpenInMemory();
    std::int32_t coins = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store->SetInt("Total Coins", ++coins));
}
BENCHMARK(BM_SetIntInMemory);

void BM_Save(benchmark::State& state) {
    ScratchDir dir;
    auto store = OpenWithEntries(dir.Path(), 100);
    std::int32_t coins = 0;
    for (auto _ : state) {
        // This write is inside the timed loop, so the result covers SetInt plus Save.
        store->SetInt("Total Coins", ++coins);
        benchmark::DoNotOptimize(store->Save());
    }
}
BENCHMARK(BM_Save);

}  // namespace
