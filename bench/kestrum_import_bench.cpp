// The whole import as a user runs it: `kestrum import` of the benchmarks' ~100 MB text drawing
// and of its binary twin, from loading through conversion, joining and the hand-over to writing
// the design as JSON. Each iteration runs the program once.
//
// Counters: entities per second, seconds per 100 MB of the drawing, the program's peak resident
// memory and its ratio to the drawing's size. The Before rows run the program named by
// KS_KESTRUM_BEFORE (a build from before a change, e.g. of main) on the same drawing, to hold
// beside the rows of this build; without it they are skipped.
//
// Recorded on a shared 15-core machine, pinned to one core, the two programs run in turn,
// Before being main at 0bcbccb and after it the design JSON's number writer, the conversion,
// joining and hand-over work and the host's allocator setting (241k entities; text 100 MB,
// binary 72 MB; peak 164 MB for both, 1.6x and 2.3x the file). The machine's speed swings by
// more than twice within minutes, all programs alike: compare rows of one run only.
//            before: s   entities/s  s/100MB    after: s   entities/s  s/100MB
//   text             3.44     70k      3.44             2.27    106k      2.27
//   binary           3.25     74k      4.54             1.95    124k      2.72
// In a spell of the machine's usual speed the text import took 1.40 s (172k entities/s).
// With KS_BENCH_TEXT_MB=420 the drawing holds 1,010,894 entities (440 MB of text); it
// imported in 12.5 s against 21.0 s before, in a slow spell in which the 100 MB text took
// 3.3 s; peak 659 MB.
#include "BenchDrawing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef KS_KESTRUM
#error "KS_KESTRUM names the host program"
#endif

extern char** environ;

namespace
{
const bench::Files& GetFiles()
{
    static const bench::Files s_Files = []
    {
        const char* folder = std::getenv("TMPDIR");
        const std::string base = std::string(folder ? folder : "/tmp") + "/kestrum_import_bench_" +
                                 std::to_string(getpid());
        // KS_BENCH_TEXT_MB sizes the text drawing, e.g. 420 for about a million entities.
        const char* megabytes = std::getenv("KS_BENCH_TEXT_MB");
        const std::size_t textBytes = megabytes && std::atol(megabytes) > 0
                                          ? static_cast<std::size_t>(std::atol(megabytes)) << 20
                                          : bench::k_TargetTextBytes;
        const bench::Files files = bench::WriteBenchDrawing(base, textBytes);
        static const bench::TempFile s_TextFile{files.m_Text};
        static const bench::TempFile s_BinaryFile{files.m_Binary};
        static const bench::TempFile s_Design{base + ".json"};
        static const bench::TempFile s_BinaryDesign{base + "_bin.json"};
        return files;
    }();
    return s_Files;
}

// Runs the import; its peak resident memory in bytes, or 0 when it failed.
std::size_t Import(const char* kestrum, const std::string& drawing, const std::string& design)
{
    std::string program = kestrum;
    std::string command = "import";
    std::string input = drawing;
    std::string json = "--json";
    std::string output = design;
    char* argv[] = {program.data(), command.data(), input.data(),
                    json.data(),    output.data(),  nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return 0;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

void ImportDrawing(benchmark::State& state, bool binary, const char* kestrum = KS_KESTRUM)
{
    if (!kestrum)
    {
        state.SkipWithError("KS_KESTRUM_BEFORE names no program");
        return;
    }
    const bench::Files& files = GetFiles();
    const std::string& drawing = binary ? files.m_Binary : files.m_Text;
    const std::size_t bytes = binary ? files.m_BinaryBytes : files.m_TextBytes;
    const std::string design = drawing.substr(0, drawing.rfind('.')) + ".json";
    std::size_t peak = 0;
    double seconds = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const std::size_t used = Import(kestrum, drawing, design);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (used == 0)
        {
            state.SkipWithError("kestrum import failed");
            return;
        }
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        peak = std::max(peak, used);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["entities"] = static_cast<double>(files.m_Entities);
    state.counters["entities_per_s"] = static_cast<double>(files.m_Entities) * runs / seconds;
    state.counters["s_per_100MB"] = seconds / runs / (static_cast<double>(bytes) / (100 << 20));
    state.counters["file_MB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["peak_per_file"] = static_cast<double>(peak) / static_cast<double>(bytes);
}

void BM_ImportText(benchmark::State& state)
{
    ImportDrawing(state, false);
}

void BM_ImportBinary(benchmark::State& state)
{
    ImportDrawing(state, true);
}

void BM_ImportTextBefore(benchmark::State& state)
{
    ImportDrawing(state, false, std::getenv("KS_KESTRUM_BEFORE"));
}

void BM_ImportBinaryBefore(benchmark::State& state)
{
    ImportDrawing(state, true, std::getenv("KS_KESTRUM_BEFORE"));
}
} // namespace

BENCHMARK(BM_ImportText)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportBinary)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportTextBefore)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportBinaryBefore)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);
