// Block references: a model space that places a block of 1000 entities (LINEs, ARCs and
// LWPOLYLINEs with bulges and widths) 1000 times, turned and scaled alike in x and y, in
// entities placed per second; and the same block under unequal scales, where each placed path
// is thickened into outlines, at 100 placements.
#include "BenchProcess.h"
#include "dxfimport/AcadModel.h"
#include "dxfimport/LayerSelectionInfo.h"
#include "math/geometry/GeomObjects.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>

namespace
{
// The loop in WriteDrawing splits these into 500 LINEs, 250 ARCs and 250 LWPOLYLINEs. The number
// also scales the rate in BM_PlaceBlocks.
constexpr int k_BlockEntities = 1000;

using bench::TempFile;

// Extents 0 to 10000 (t = 0.01); the block's entities on layer "0", every INSERT on "Copper".
TempFile WriteDrawing(int inserts, bool unequal)
{
    // The process id and the suffix keep the files of different processes and of the two scalings
    // apart.
    TempFile file{"/tmp/insert_bench_" + std::to_string(getpid()) + (unequal ? "_xy" : "") +
                  ".dxf"};
    FILE* out = std::fopen(file.m_Path.c_str(), "w");
    std::fprintf(out,
                 "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$EXTMIN\n10\n0\n20\n0\n"
                 "30\n0\n9\n$EXTMAX\n10\n10000\n20\n10000\n30\n0\n0\nENDSEC\n"
                 "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nPART\n70\n0\n10\n0\n20\n0\n30\n0\n");
    // The block is drawn from this seed before any INSERT, so both scalings place the same block.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> coordinate(0.0, 100.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < k_BlockEntities; ++i)
    {
        const double x = coordinate(random);
        const double y = coordinate(random);
        // Even i gives a LINE, i % 4 == 1 an ARC and i % 4 == 3 an LWPOLYLINE, so the mix is fixed
        // rather than random.
        if (i % 2 == 0)
            std::fprintf(out, "0\nLINE\n8\n0\n10\n%.6f\n20\n%.6f\n11\n%.6f\n21\n%.6f\n", x, y,
                         x + 5 * unit(random), y + 5 * unit(random));
        else if (i % 4 == 1)
            std::fprintf(out, "0\nARC\n8\n0\n10\n%.6f\n20\n%.6f\n40\n%.6f\n50\n%.3f\n51\n%.3f\n", x,
                         y, 0.5 + 2 * unit(random), 360 * unit(random), 360 * unit(random));
        else
        {
            std::fprintf(out, "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n0\n");
            for (int v = 0; v < 4; ++v)
                std::fprintf(out, "10\n%.6f\n20\n%.6f\n40\n%.3f\n41\n%.3f\n42\n%.3f\n",
                             x + 10 * unit(random), y + 10 * unit(random), 0.2 * unit(random),
                             0.2 * unit(random), unit(random) - 0.5);
        }
    }
    std::fprintf(out, "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n");
    // Insertion points range from 0 to 9000. The scales are 1.5 and 1.5, or 2 and 3 when unequal,
    // and group 50 turns each placement by a random angle in degrees.
    for (int i = 0; i < inserts; ++i)
        std::fprintf(out,
                     "0\nINSERT\n8\nCopper\n2\nPART\n10\n%.6f\n20\n%.6f\n41\n%.3f\n42\n%.3f\n"
                     "50\n%.3f\n",
                     coordinate(random) * 90, coordinate(random) * 90, unequal ? 2.0 : 1.5,
                     unequal ? 3.0 : 1.5, 360 * unit(random));
    std::fprintf(out, "0\nENDSEC\n0\nEOF\n");
    std::fclose(out);
    return file;
}

void BM_PlaceBlocks(benchmark::State& state, bool unequal)
{
    const int inserts = static_cast<int>(state.range(0));
    const TempFile file = WriteDrawing(inserts, unequal);
    // Loaded outside the loop, so reading the file is not timed.
    AcadModel model(file.m_Path.c_str(), KS_DRAWINGKIT_DIR);
    if (model.HasError())
    {
        state.SkipWithError(model.GetErrorMessage().ToUtf8().c_str());
        return;
    }
    LayerSelectionMap selection;
    // Selects the layer of the INSERTs. The block's own entities are on layer "0", which in a DXF
    // block means they take the layer of the INSERT that places them.
    selection.emplace(AString("Copper"), LayerSelectionInfo(AString("Copper"), AString("Copper"),
                                                            true, AString("Copper"), -1, false));
    std::size_t objects = 0;
    for (auto _ : state)
    {
        ObjectWidthMap widths;
        ObjectLayerMap layers;
        int count = 0;
        model.TranslateLayer(AString("Copper"), widths, count, false, layers, selection);
        objects = widths.size();
        // Freeing the placed objects is not timed, but it must happen every round, as the maps
        // hold only pointers to them.
        state.PauseTiming();
        DeleteConvertedObjects_G(widths.begin(), widths.end(), layers);
        state.ResumeTiming();
    }
    // Counts entities placed, not INSERTs read: 3 rounds of 1000 placements of 1000 entities are 3
    // million items.
    state.SetItemsProcessed(state.iterations() * std::int64_t(inserts) * k_BlockEntities);
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK_CAPTURE(BM_PlaceBlocks, uniform, false)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// 100 placements are 100000 entities a round, a tenth of the uniform case, so compare the two by
// items per second and not by time.
BENCHMARK_CAPTURE(BM_PlaceBlocks, unequal, true)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
} // namespace
