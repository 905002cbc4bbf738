#include "foundation/LocalRegistry.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <string>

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

} // namespace
