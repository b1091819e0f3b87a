// Drawing kit reading speed and memory: a ~100 MB drawing of its own as text and as binary DXF.
//
// The drawing is mostly LWPOLYLINEs with bulges and widths, with LINEs, ARCs, CIRCLEs and
// INSERTs of a small block, spread over 20 layers. Each iteration loads it, walks every entity
// (and every vertex of the polylines, read as the import reads them) and releases it; the Load
// benchmarks leave the walk out, to tell the two apart; BM_LoadTextPluginHooks loads the text
// through the plug-in's own hooks, to hold beside BM_LoadText. Counters: bytes/s of the file
// read, and the peak memory the load adds, also as a ratio to the size of the text file.
#include "BenchDrawing.h"
#include "drawingkit/odt.h"
#include "dxfimport/KitHooks.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <unistd.h>

#ifndef KS_DRAWINGKIT_DIR
#error "KS_DRAWINGKIT_DIR names the folder of the kit's data file"
#endif

namespace
{

using bench::Files;
using bench::TempFile;

const Files& GetFiles()
{
    static const Files s_Files = []
    {
        const char* folder = std::getenv("TMPDIR");
        const std::string base =
            std::string(folder ? folder : "/tmp") + "/drawingkit_bench_" + std::to_string(getpid());
        const Files files = bench::WriteBenchDrawing(base);
        if (!odtInitialize(KS_DRAWINGKIT_DIR "/adinit.dat"))
        {
            std::fprintf(stderr, "the kit refused to start: %s\n",
                         odtGetErrorText(odtGetLastError()));
            std::exit(1);
        }
        odtInitDxfReader();
        // Removed at exit by objects of their own: the drawing's paths may be gone by then.
        static const TempFile s_TextFile{files.m_Text};
        static const TempFile s_BinaryFile{files.m_Binary};
        return files;
    }();
    return s_Files;
}

using bench::ReadStatus;

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Loads and, when asked, walks the whole drawing; returns the number of entities seen.
std::size_t LoadAndWalk(const std::string& path, bool walk)
{
    OdtDrawing* drawing = odtLoadDrawing(path.c_str(), 1, 1);
    if (!drawing)
    {
        std::fprintf(stderr, "load failed: %s\n", odtGetErrorText(odtGetLastError()));
        std::exit(1);
    }
    if (!walk)
    {
        odtFreeDrawing(drawing);
        return 0;
    }
    const int lwKind = odtGetLwPolylineType(drawing);
    OdtHandle model = 0;
    odtGetSpaceBlockHandle(drawing, &model, ODT_MODEL_SPACE);
    OdtEntityList* list = odtGetBlockEntityList(drawing, model);
    odtRewindEntities(list);
    OdtEntityHeader header;
    OdtEntityData data;
    OdtLayer layer;
    std::size_t entities = 0;
    double sum = 0;
    while (odtGetNextEntity(list, &header, &data))
    {
        ++entities;
        odtGetLayerByHandle(drawing, header.layer, &layer);
        if (header.kind == lwKind)
        {
            // As the import reads vertex data: a point, then the bulge and the widths it holds.
            const OdtLwPolylineData& polyline = data.lwpolyline;
            OdtBlob* blob = odtOpenBlob(polyline.vertexdata);
            const int extras = ((polyline.flags & ODT_LWPLINE_HASBULGES) ? 1 : 0) +
                               ((polyline.flags & ODT_LWPLINE_HASWIDTHS) ? 2 : 0);
            double point[2];
            double value = 0;
            for (int v = 0; v < polyline.numverts && odtReadBlobPoint(blob, point); ++v)
            {
                sum += point[0] + point[1];
                for (int e = 0; e < extras && odtReadBlobDouble(blob, &value); ++e)
                    sum += value;
            }
            odtCloseBlob(blob);
        }
    }
    benchmark::DoNotOptimize(sum);
    odtFreeDrawing(drawing);
    return entities;
}

void Run(benchmark::State& state, bool binary, bool walk = true)
{
    const Files& files = GetFiles();
    const std::string& path = binary ? files.m_Binary : files.m_Text;
    const std::size_t bytes = binary ? files.m_BinaryBytes : files.m_TextBytes;
    std::size_t peak = 0;
    std::size_t entities = 0;
    for (auto _ : state)
    {
        malloc_trim(0); // memory the last drawing freed goes back, so it is not counted as in use
        const std::size_t before = ReadStatus("VmRSS:");
        ResetPeak();
        entities = LoadAndWalk(path, walk);
        const std::size_t high = ReadStatus("VmHWM:");
        if (high > before && high - before > peak)
            peak = high - before;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["file_MB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["entities"] = static_cast<double>(entities);
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["peak_per_text_size"] =
        static_cast<double>(peak) / static_cast<double>(files.m_TextBytes);
}

void BM_LoadAndWalkText(benchmark::State& state)
{
    Run(state, false);
}

void BM_LoadAndWalkBinary(benchmark::State& state)
{
    Run(state, true);
}

// A read-line hook of the host's, as the import installs one: the kit then gets the text a line
// per call. The drawing here ends its lines with LF alone, which fgets finds.
char* ReadLineHook(char* buffer, int length, FILE* file)
{
    return length > 0 ? fgets_unlocked(buffer, length, file) : nullptr;
}

void BM_LoadAndWalkTextLineHook(benchmark::State& state)
{
    GetFiles();
    const OdtHooks hooks = {ReadLineHook, nullptr, nullptr, nullptr, nullptr, nullptr};
    odtSetHooks(&hooks);
    Run(state, false);
    odtSetHooks(nullptr);
}

// The load alone, to tell the reading from the walk.
void BM_LoadText(benchmark::State& state)
{
    Run(state, false, false);
}

// The load alone through the plug-in's hooks (its open, length and read-line hooks): every line
// through KitReadLine_G, to hold beside BM_LoadText. The drawing has 15.3 million lines, and the
// call per line costs about 72 instructions: 33 in the hook's call, 13 to find the line ends
// ahead (17 on processors without the newer bit instructions) and 24 in the kit's fill loop.
// Side by side on a shared 15-core EPYC this runs at 1.35 to 1.6 times BM_LoadText (which is
// 165-175 ms when the machine is quiet); before those were cut from 78 instructions, 1.45 to 1.65.
void BM_LoadTextPluginHooks(benchmark::State& state)
{
    GetFiles();
    InstallKitHooks_G();
    Run(state, false, false);
    odtSetHooks(nullptr);
}

void BM_LoadBinary(benchmark::State& state)
{
    Run(state, true, false);
}

// A DWG sample drawing (about 1 MB, 180 model-space entities and 27 blocks) in each version the
// kit reads, loaded and walked; skipped when the samples are not at hand.
void BM_LoadAndWalkDwg(benchmark::State& state)
{
    static const bool s_Started = odtInitialize(KS_DRAWINGKIT_DIR "/adinit.dat") == 1;
    if (!s_Started)
    {
        state.SkipWithError("the kit refused to start");
        return;
    }
    odtInitDwgReader();
    const char* versions[] = {"AC1014", "AC1015", "AC1018", "AC1024", "AC1027", "AC1032"};
    const std::string path =
        std::string(KS_SAMPLES_DIR "/acadsharp/sample_") + versions[state.range(0)] + ".dwg";
    std::ifstream probe(path, std::ios::binary | std::ios::ate);
    if (!probe)
    {
        state.SkipWithError(("no sample drawing " + path).c_str());
        return;
    }
    const auto bytes = static_cast<std::int64_t>(probe.tellg());
    std::size_t entities = 0;
    for (auto _ : state)
        entities = LoadAndWalk(path, true);
    state.SetLabel(versions[state.range(0)]);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["entities"] = static_cast<double>(entities);
}

} // namespace

BENCHMARK(BM_LoadAndWalkText)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LoadAndWalkBinary)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LoadAndWalkTextLineHook)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LoadTextPluginHooks)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LoadAndWalkDwg)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();
