#include "common/Passes.h"
#include "common/ResidentMemory.h"
#include "foundation/LocalRegistry.h"
#include "support/FileBytes.h"
#include "support/RegistryFiles.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Settings of many groups under one parent saved as XML: bench/report sets
// the time per group at 40,000 against that at 4,000, which stays flat only
// when no key looks through the groups made before it.
void RegistrySaveGroups(benchmark::State& state) {
    VQ::LocalRegistry registry;
    for (int i = 0; i < state.range(0); ++i) {
        const std::string group = "Settings.Group" + std::to_string(i);
        registry.SetString(group + ".Value", std::to_string(i));
        registry.SetString(group + ".Name", "n");
    }
    const quarnel::test::TempDir dir;
    const std::string file = dir.File("settings.xml");
    // One untimed pass, so that the timed ones write over a file made before.
    registry.SaveXML(file.c_str());
    const size_t bytes = quarnel::test::ReadFileBytes(file).size();
    for (auto _ : state) {
        if (!registry.SaveXML(file.c_str())) {
            state.SkipWithError("the registry did not save");
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(RegistrySaveGroups)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The keys of one setting 250 levels down, a name of 50 bytes a level:
// the key of level k holds k names, so the keys hold 1.6 MB in all, as
// much as a load of their file of 150 KB may hold.
std::vector<std::string> DeepKeys() {
    std::vector<std::string> keys;
    std::string key;
    for (int level = 0; level < 250; ++level) {
        key += (level == 0 ? "" : ".") + std::string(50, static_cast<char>('a' + level % 26));
        keys.push_back(key);
    }
    return keys;
}

// Loading those keys from a file: bench/report sets it against storing the
// same keys, which it matches only when no key is built anew for each
// element above it.
void RegistryLoadDeepKeys(benchmark::State& state) {
    VQ::LocalRegistry saved;
    saved.SetString(DeepKeys().back(), "v");
    const quarnel::test::TempDir dir;
    const std::string file = dir.File("deep.xml");
    if (!saved.SaveXML(file.c_str())) {
        state.SkipWithError("the registry did not save");
        return;
    }
    size_t keys = 0;
    // Into an empty registry each time, as the keys are stored below.
    for (auto _ : state) {
        VQ::LocalRegistry registry;
        if (!registry.LoadXML(file.c_str())) {
            state.SkipWithError("the registry did not load");
        }
        keys = registry.Entries().size();
    }
    state.counters["keys"] = static_cast<double>(keys);
    state.counters["file_bytes"] = static_cast<double>(quarnel::test::ReadFileBytes(file).size());
}
BENCHMARK(RegistryLoadDeepKeys)->Unit(benchmark::kMillisecond);

void RegistrySetDeepKeys(benchmark::State& state) {
    const std::vector<std::string> keys = DeepKeys();
    for (auto _ : state) {
        VQ::LocalRegistry registry;
        for (const std::string& key : keys) {
            registry.SetString(key, "");
        }
        benchmark::DoNotOptimize(registry.Entries().size());
    }
}
BENCHMARK(RegistrySetDeepKeys)->Unit(benchmark::kMillisecond);

// 255 levels of `nameBytes`-byte names inside each other: 2 MB of file at
// 4,000 bytes a name, 20 MB at 40,000, whose keys would hold 130 MB and
// 1.3 GB. bench/report sets the time per file byte of the one against the
// other, and shows the most the load holds (`peak_bytes`, resident memory)
// against the file's size; both stay near the file's reading only when the
// load is refused before it builds the keys. Each pass starts from cold
// caches, the file's pages included, since 2 MB would stay in what the
// pass before left there and 20 MB would not.
void RegistryLoadDeepFile(benchmark::State& state) {
    const std::string text =
        quarnel::test::NestedRegistryFile(255, static_cast<size_t>(state.range(0)));
    const quarnel::test::TempDir dir;
    const std::string file = dir.File("deep.xml");
    quarnel::test::WriteFileBytes(file, text);
    // The peak of one untimed load, from what is resident before it.
    const bool peakReset = bench::ResetResidentPeak();
    const size_t resident = bench::ResidentBytes();
    {
        VQ::LocalRegistry registry;
        if (registry.LoadXML(file.c_str()) || !registry.IsEmpty()) {
            state.SkipWithError("the file was not refused");
            return;
        }
    }
    const size_t peak = bench::ResidentPeakBytes() - resident;
    for (auto _ : state) {
        state.PauseTiming();
        bench::EvictCaches();
        state.ResumeTiming();
        VQ::LocalRegistry registry;
        benchmark::DoNotOptimize(registry.LoadXML(file.c_str()));
    }
    state.counters["file_bytes"] = static_cast<double>(text.size());
    if (peakReset) {
        state.counters["peak_bytes"] = static_cast<double>(peak);
    }
}
// Fixed passes: each also clears the caches, untimed.
BENCHMARK(RegistryLoadDeepFile)
    ->Arg(4000)
    ->Iterations(bench::Smoke() ? 2 : 200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RegistryLoadDeepFile)
    ->Arg(40000)
    ->Iterations(bench::Smoke() ? 2 : 40)
    ->Unit(benchmark::kMillisecond);

} // namespace
