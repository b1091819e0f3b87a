// Entity conversion and path joining: a layer of 10^6 mixed entities (LINEs, ARCs, CIRCLEs and
// LWPOLYLINEs with bulges and widths) from a generated drawing, in entities per second and
// memory; and the joining of shuffled segments forming squares or one long chain, at 10^4 and
// 10^5 segments, with the ratio of the two times (about 10 when joining grows like n log n).
#include "BenchProcess.h"
#include "dxfimport/AcadModel.h"
#include "dxfimport/LayerSelectionInfo.h"
#include "dxfimport/tests/FullScanJoin.h"
#include "math/geometry/GeomObjects.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

namespace
{
// Both the number of entities written to the drawing and the divisor for the rates and bytes per
// entity, so the counters stay right when it changes.
constexpr int k_Entities = 1000000;

using bench::ReadStatus;
using bench::TempFile;

// The drawing: extents 0 to 10000 (t = 0.01), every entity on layer "Copper".
const std::string& GetDrawing()
{
    // The lambda runs on the first call only, and later calls get the same path. The process id in
    // the name keeps runs at the same time from writing over each other.
    static const TempFile s_File = []
    {
        TempFile file{"/tmp/conversion_bench_" + std::to_string(getpid()) + ".dxf"};
        FILE* out = std::fopen(file.m_Path.c_str(), "w");
        std::fprintf(out,
                     "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$EXTMIN\n10\n0\n20\n0\n"
                     "30\n0\n9\n$EXTMAX\n10\n10000\n20\n10000\n30\n0\n0\nENDSEC\n"
                     "0\nSECTION\n2\nENTITIES\n");
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> coordinate(0.0, 10000.0);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int i = 0; i < k_Entities; ++i)
        {
            // One draw picks the kind by rising thresholds: 40% LINE, 15% ARC, 15% CIRCLE and the
            // remaining 30% LWPOLYLINE. A pick of 0.6 fails the first two tests and becomes a
            // CIRCLE.
            const double pick = unit(random);
            const double x = coordinate(random);
            const double y = coordinate(random);
            if (pick < 0.4)
                std::fprintf(out, "0\nLINE\n8\nCopper\n10\n%.6f\n20\n%.6f\n11\n%.6f\n21\n%.6f\n", x,
                             y, x + 10 * unit(random), y + 10 * unit(random));
            else if (pick < 0.55)
                std::fprintf(
                    out, "0\nARC\n8\nCopper\n10\n%.6f\n20\n%.6f\n40\n%.6f\n50\n%.3f\n51\n%.3f\n", x,
                    y, 0.5 + 5 * unit(random), 360 * unit(random), 360 * unit(random));
            else if (pick < 0.7)
                std::fprintf(out, "0\nCIRCLE\n8\nCopper\n10\n%.6f\n20\n%.6f\n40\n%.6f\n", x, y,
                             0.5 + 5 * unit(random));
            else
            {
                // 4 to 8 vertices. The count written under group 90 has to match the vertices the
                // loop below writes, and group 70 is 0 for open or 1 for closed.
                const int vertices = 4 + static_cast<int>(random() % 5);
                std::fprintf(out, "0\nLWPOLYLINE\n8\nCopper\n90\n%d\n70\n%d\n", vertices,
                             static_cast<int>(random() % 2));
                // Each vertex has its point (10, 20), start and end width (40, 41) and a bulge
                // (42) between -0.5 and 0.5, so arcs turn both ways.
                for (int v = 0; v < vertices; ++v)
                    std::fprintf(out, "10\n%.6f\n20\n%.6f\n40\n%.3f\n41\n%.3f\n42\n%.3f\n",
                                 x + 20 * unit(random), y + 20 * unit(random), unit(random),
                                 unit(random), unit(random) - 0.5);
            }
        }
        std::fprintf(out, "0\nENDSEC\n0\nEOF\n");
        // Closing flushes the buffered text, which has to be on disk before AcadModel opens the
        // path.
        std::fclose(out);
        return file;
    }();
    return s_File.m_Path;
}

void BM_ConvertLayer(benchmark::State& state)
{
    // The drawing is loaded once, before the loop; only the conversion is measured.
    AcadModel model(GetDrawing().c_str(), KS_DRAWINGKIT_DIR);
    if (model.HasError())
    {
        state.SkipWithError(model.GetErrorMessage().ToUtf8().c_str());
        return;
    }
    std::size_t objects = 0;
    std::size_t peak = 0;
    for (auto _ : state)
    {
        ObjectWidthMap widths;
        ObjectLayerMap layers;
        int count = 0;
        const std::size_t before = ReadStatus("VmRSS:");
        // Writing 5 resets the kernel's peak resident size (VmHWM) to the current size. The
        // temporary stream closes at the end of this statement, so the reset takes effect before
        // the conversion starts.
        std::ofstream("/proc/self/clear_refs") << "5";
        model.TranslateLayer(AString("Copper"), widths, count, false, layers, LayerSelectionMap());
        // The first run's growth: later runs reuse the memory the first one freed.
        const std::size_t high = ReadStatus("VmHWM:");
        // The sizes are unsigned, so before is capped at high: if the peak reads lower than the
        // starting size, the growth is 0 instead of a huge wrapped number.
        peak = std::max(peak, high - std::min(before, high));
        objects = widths.size();
        state.PauseTiming();
        // The maps hold plain pointers, so the objects have to be deleted here, before the maps
        // go. The widths map itself is destroyed at the end of the body, with the clock running
        // again.
        DeleteConvertedObjects_G(widths.begin(), widths.end(), layers);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * k_Entities);
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["memory_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["bytes_per_entity"] = static_cast<double>(peak) / k_Entities;
}
BENCHMARK(BM_ConvertLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

// Shuffled segments: closed unit squares in a grid, or one long chain.
std::vector<geom::Path> Segments(bool squares, int n)
{
    std::vector<geom::Path> segments;
    std::mt19937 random(3);
    // n / 4 rounds down, so an n that is not a multiple of 4 yields fewer than n segments.
    if (squares)
        for (int s = 0; s < n / 4; ++s)
        {
            // Squares stand 3 apart, 1000 to a row, so s = 1005 sits at (15, 3). The gap of 2
            // between unit squares keeps ends of different squares from being joined.
            const geom::Point c(3.0 * (s % 1000), 3.0 * (s / 1000));
            const geom::Point corners[] = {c, c + geom::Vector(1, 0), c + geom::Vector(1, 1),
                                           c + geom::Vector(0, 1)};
            for (int i = 0; i < 4; ++i)
                segments.emplace_back(corners[i], corners[(i + 1) % 4]);
        }
    else
    {
        // x grows by at least 0.1 per step, so the chain never meets itself, and subtracting the
        // mean 0.55 keeps y from drifting to one side.
        std::uniform_real_distribution<double> step(0.1, 1.0);
        geom::Point p(0, 0);
        for (int i = 0; i < n; ++i)
        {
            const geom::Point q = p + geom::Vector(step(random), step(random) - 0.55);
            segments.emplace_back(p, q);
            // The next segment starts at exactly the coordinates where this one ended.
            p = q;
        }
    }
    std::shuffle(segments.begin(), segments.end(), random);
    return segments;
}

// The segments as the walk enters them, in their order, on one layer.
void EnterSegments(const std::vector<geom::Path>& segments, ObjectWidthMap& widths,
                   ObjectLayerMap& layers)
{
    std::uint64_t ordinal = 0;
    for (const geom::Path& segment : segments)
    {
        // The same key goes into both maps, and the new object belongs to the caller, who frees it
        // with DeleteConvertedObjects_G. The rising ordinal keeps the keys distinct and in the
        // order of entry.
        const ConvertedObject key{ordinal++, new geom::PathObject(segment)};
        widths.emplace_hint(widths.end(), key, 0.0);
        layers.emplace_hint(layers.end(), key, AString("Copper"));
    }
}

// What the joining took before the index of ends: the plain scan from the working map's first
// entry after every join.
void BM_JoinPathsFullScan(benchmark::State& state, bool squares)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<geom::Path> segments = Segments(squares, n);
    ObjectWidthMap widths;
    ObjectLayerMap layers;
    // Entered once and passed to every round, so the objects are deleted only after the loop.
    EnterSegments(segments, widths, layers);
    std::size_t results = 0;
    for (auto _ : state)
        results = dxftest::FullScanJoin_G(widths, layers, 1e-6).size();
    state.counters["results"] = static_cast<double>(results);
    state.SetItemsProcessed(state.iterations() * n);
    DeleteConvertedObjects_G(widths.begin(), widths.end(), layers);
}
BENCHMARK_CAPTURE(BM_JoinPathsFullScan, squares, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JoinPathsFullScan, chain, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

void BM_JoinPaths(benchmark::State& state, bool squares)
{
    // Mean times by shape and size, kept between runs so that a run can find the one with a tenth
    // of its segments. This relies on the sizes being registered in rising order; the smallest
    // finds no partner and shows no ratio.
    static std::map<std::pair<bool, int>, double> s_Seconds;
    const int n = static_cast<int>(state.range(0));
    const std::vector<geom::Path> segments = Segments(squares, n);
    AcadModel model(nullptr, KS_DRAWINGKIT_DIR); // t = 1e-6
    model.EnableJoinPaths();
    double total = 0;
    std::size_t results = 0;
    // JoinPaths changes the maps it is given, so each round enters fresh ones. The stopwatch
    // covers the join alone, which leaves entering and deleting out without pausing the timer.
    for (auto _ : state)
    {
        ObjectWidthMap widths;
        ObjectLayerMap layers;
        EnterSegments(segments, widths, layers);
        const auto start = std::chrono::steady_clock::now();
        model.JoinPaths(widths, layers, false);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // This time counts only because the registrations below ask for UseManualTime.
        state.SetIterationTime(seconds);
        total += seconds;
        results = widths.size();
        DeleteConvertedObjects_G(widths.begin(), widths.end(), layers);
    }
    const double mean = total / static_cast<double>(state.iterations());
    s_Seconds[{squares, n}] = mean;
    state.counters["results"] = static_cast<double>(results);
    state.SetItemsProcessed(state.iterations() * n);
    // find, unlike operator[], adds no zero entry for a size that was not run, which would then be
    // divided by.
    const auto smaller = s_Seconds.find({squares, n / 10});
    if (smaller != s_Seconds.end())
        state.counters["x_time_of_n/10"] = mean / smaller->second;
}
BENCHMARK_CAPTURE(BM_JoinPaths, squares, true)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JoinPaths, chain, false)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace
