// The most a load holds against its file, from the counting heap this
// program runs on: the smallest elements (refused once they pass the
// bound), a settings file read by the registry, and a GUI document.
// bench/report shows the peak bytes per file byte, at most 8.

#include "foundation/LocalRegistry.h"
#include "foundation/XML.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/XMLShapes.h"
#include "support/heap/CountingHeap.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace {

constexpr size_t kMegabyte = 1024 * 1024;

// One untimed load for the peak, then the timed ones; each load must give
// the result `loads` says.
void MeasureLoads(benchmark::State& state, size_t fileBytes, bool loads,
                  const std::function<bool()>& load) {
    const size_t before = quarnel::test::HeapBytesInUse();
    quarnel::test::ResetHeapPeak();
    if (load() != loads) {
        state.SkipWithError(loads ? "the document did not load" : "the document was not refused");
        return;
    }
    const size_t peak = quarnel::test::HeapPeakBytes() - before;
    for (auto _ : state) {
        benchmark::DoNotOptimize(load());
    }
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["file_bytes"] = static_cast<double>(fileBytes);
}

void XmlLoadPeakSmallestElements(benchmark::State& state) {
    const quarnel::test::TempDir dir;
    const std::string file = dir.File("smallest.xml");
    const std::string text = quarnel::test::RepeatedTimes("<k/>", 16 * kMegabyte / 4 - 2);
    quarnel::test::WriteFileBytes(file, text);
    MeasureLoads(state, text.size(), false, [&file] {
        VQ::Strings::XML document;
        return document.Load(file);
    });
}
BENCHMARK(XmlLoadPeakSmallestElements)->Unit(benchmark::kMillisecond);

void XmlLoadPeakSettings(benchmark::State& state) {
    const quarnel::test::TempDir dir;
    const std::string file = dir.File("settings.xml");
    const size_t bytes = quarnel::test::SavedSettingsFile(file, 20000).size();
    MeasureLoads(state, bytes, true, [&file] {
        VQ::LocalRegistry registry;
        return registry.LoadXML(file.c_str());
    });
}
BENCHMARK(XmlLoadPeakSettings)->Unit(benchmark::kMillisecond);

void XmlLoadPeakGuiDocument(benchmark::State& state) {
    const quarnel::test::TempDir dir;
    const std::string file = dir.File("gui.xml");
    const std::string text = quarnel::test::GuiDialogsDocument(4 * kMegabyte);
    quarnel::test::WriteFileBytes(file, text);
    MeasureLoads(state, text.size(), true, [&file] {
        VQ::Strings::XML document;
        return document.Load(file);
    });
}
BENCHMARK(XmlLoadPeakGuiDocument)->Unit(benchmark::kMillisecond);

} // namespace
