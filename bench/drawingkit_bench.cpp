// Drawing kit reading speed and memory: a ~100 MB drawing of its own as text and as binary DXF.
//
// The drawing is mostly LWPOLYLINEs with bulges and widths, with LINEs, ARCs, CIRCLEs and
// INSERTs of a small block, spread over 20 layers. Each iteration loads it, walks every entity
// (and every vertex of the polylines, read as the import reads them) and releases it; the Load
// benchmarks leave the walk out, to tell the two apart. Counters: bytes/s of the file read, and
// the peak memory the load adds, also as a ratio to the size of the text file.
#include "drawingkit/odt.h"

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

constexpr std::size_t k_TargetTextBytes = 100u << 20;

// Writes one drawing as text and binary pairs at the same time.
class TwinWriter
{
public:
    TwinWriter(const std::string& textPath, const std::string& binaryPath)
        : m_Text(std::fopen(textPath.c_str(), "wb")), m_Binary(std::fopen(binaryPath.c_str(), "wb"))
    {
        std::fwrite("AutoCAD Binary DXF\r\n\x1a", 1, 22, m_Binary);
    }
    ~TwinWriter()
    {
        std::fclose(m_Text);
        std::fclose(m_Binary);
    }

    std::size_t TextBytes() const { return m_TextBytes; }

    void String(int code, const char* value)
    {
        Code(code);
        const std::size_t length = std::strlen(value);
        Text(value, length);
        std::fwrite(value, 1, length + 1, m_Binary);
    }
    void Real(int code, double value)
    {
        Code(code);
        char buffer[32];
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6).ptr;
        Text(buffer, static_cast<std::size_t>(end - buffer));
        // Both forms carry the same number: the binary one takes the text's rounding.
        double rounded = 0;
        std::from_chars(buffer, end, rounded);
        std::fwrite(&rounded, 1, 8, m_Binary);
    }
    void Short(int code, int value) { Integer<std::int16_t>(code, value); }
    void Long(int code, int value) { Integer<std::int32_t>(code, value); }
    void Handle(std::uint64_t handle)
    {
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer - 1, handle, 16).ptr;
        *end = '\0';
        String(5, buffer);
    }

private:
    template <class Binary> void Integer(int code, int value)
    {
        Code(code);
        char buffer[16];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        Text(buffer, static_cast<std::size_t>(end - buffer));
        const auto little = static_cast<Binary>(value);
        std::fwrite(&little, 1, sizeof little, m_Binary);
    }
    void Code(int code)
    {
        char buffer[8];
        const int length = std::snprintf(buffer, sizeof buffer, "%3d", code);
        Text(buffer, static_cast<std::size_t>(length));
        const auto little = static_cast<std::int16_t>(code);
        std::fwrite(&little, 1, 2, m_Binary);
    }
    void Text(const char* text, std::size_t length)
    {
        std::fwrite(text, 1, length, m_Text);
        std::fputc('\n', m_Text);
        m_TextBytes += length + 1;
    }

    FILE* m_Text;
    FILE* m_Binary;
    std::size_t m_TextBytes = 0;
};

void EntityHead(TwinWriter& out, const char* type, std::uint64_t& handle, const char* layer,
                const char* subclass)
{
    out.String(0, type);
    out.Handle(handle++);
    out.String(330, "1F");
    out.String(100, "AcDbEntity");
    out.String(8, layer);
    out.String(100, subclass);
}

struct TempFile
{
    std::string m_Path;
    ~TempFile() { std::remove(m_Path.c_str()); }
};

struct Files
{
    std::string m_Text;
    std::string m_Binary;
    std::size_t m_TextBytes = 0;
    std::size_t m_BinaryBytes = 0;
};

const Files& GetFiles()
{
    static const Files s_Files = []
    {
        Files files;
        const char* folder = std::getenv("TMPDIR");
        const std::string base =
            std::string(folder ? folder : "/tmp") + "/drawingkit_bench_" + std::to_string(getpid());
        files.m_Text = base + ".dxf";
        files.m_Binary = base + "_bin.dxf";
        {
            TwinWriter out(files.m_Text, files.m_Binary);
            std::mt19937_64 random(12345);
            std::uniform_real_distribution<double> coordinate(-5000.0, 5000.0);
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            std::uint64_t handle = 0x100;
            char layers[20][16];
            for (int i = 0; i < 20; ++i)
                std::snprintf(layers[i], sizeof layers[i], "Layer%02d", i);

            out.String(0, "SECTION");
            out.String(2, "HEADER");
            out.String(9, "$ACADVER");
            out.String(1, "AC1015");
            out.String(9, "$INSUNITS");
            out.Short(70, 4);
            out.String(9, "$DWGCODEPAGE");
            out.String(3, "ANSI_1252");
            out.String(0, "ENDSEC");
            out.String(0, "SECTION");
            out.String(2, "TABLES");
            out.String(0, "TABLE");
            out.String(2, "LAYER");
            out.Short(70, 20);
            for (int i = 0; i < 20; ++i)
            {
                out.String(0, "LAYER");
                out.Handle(handle++);
                out.String(2, layers[i]);
                out.Short(70, 0);
                out.Short(62, 1 + i % 7);
                out.String(6, "CONTINUOUS");
            }
            out.String(0, "ENDTAB");
            out.String(0, "ENDSEC");
            out.String(0, "SECTION");
            out.String(2, "BLOCKS");
            out.String(0, "BLOCK");
            out.Handle(handle++);
            out.String(8, "0");
            out.String(2, "PAD");
            out.Short(70, 0);
            out.Real(10, 0);
            out.Real(20, 0);
            out.Real(30, 0);
            EntityHead(out, "CIRCLE", handle, "0", "AcDbCircle");
            out.Real(10, 0);
            out.Real(20, 0);
            out.Real(30, 0);
            out.Real(40, 0.5);
            out.String(0, "ENDBLK");
            out.Handle(handle++);
            out.String(8, "0");
            out.String(0, "ENDSEC");
            out.String(0, "SECTION");
            out.String(2, "ENTITIES");
            while (out.TextBytes() < k_TargetTextBytes)
            {
                const char* layer = layers[random() % 20];
                const double pick = unit(random);
                if (pick < 0.55)
                {
                    EntityHead(out, "LWPOLYLINE", handle, layer, "AcDbPolyline");
                    const int vertices = 4 + static_cast<int>(random() % 9);
                    out.Long(90, vertices);
                    out.Short(70, static_cast<int>(random() % 2));
                    for (int v = 0; v < vertices; ++v)
                    {
                        out.Real(10, coordinate(random));
                        out.Real(20, coordinate(random));
                        out.Real(40, unit(random));
                        out.Real(41, unit(random));
                        out.Real(42, unit(random) - 0.5);
                    }
                }
                else if (pick < 0.75)
                {
                    EntityHead(out, "LINE", handle, layer, "AcDbLine");
                    for (int code : {10, 20, 30, 11, 21, 31})
                        out.Real(code, code % 10 == 0 && code >= 30 ? 0.0 : coordinate(random));
                }
                else if (pick < 0.85)
                {
                    EntityHead(out, "CIRCLE", handle, layer, "AcDbCircle");
                    out.Real(10, coordinate(random));
                    out.Real(20, coordinate(random));
                    out.Real(30, 0);
                    out.Real(40, unit(random) * 10);
                }
                else if (pick < 0.95)
                {
                    EntityHead(out, "ARC", handle, layer, "AcDbCircle");
                    out.Real(10, coordinate(random));
                    out.Real(20, coordinate(random));
                    out.Real(30, 0);
                    out.Real(40, unit(random) * 10);
                    out.String(100, "AcDbArc");
                    out.Real(50, unit(random) * 360);
                    out.Real(51, unit(random) * 360);
                }
                else
                {
                    EntityHead(out, "INSERT", handle, layer, "AcDbBlockReference");
                    out.String(2, "PAD");
                    out.Real(10, coordinate(random));
                    out.Real(20, coordinate(random));
                    out.Real(30, 0);
                    out.Real(41, 2);
                    out.Real(42, 2);
                    out.Real(50, 45);
                }
            }
            out.String(0, "ENDSEC");
            out.String(0, "EOF");
            files.m_TextBytes = out.TextBytes();
        }
        std::ifstream binary(files.m_Binary, std::ios::binary | std::ios::ate);
        files.m_BinaryBytes = static_cast<std::size_t>(binary.tellg());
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

// Resident memory figures of this process, in bytes: now, and the peak since the last reset.
std::size_t ReadStatus(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::strtoull(line.c_str() + std::strlen(key), nullptr, 10) * 1024;
    return 0;
}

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
    const char* versions[] = {"AC1014", "AC1015", "AC1018"};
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
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LoadAndWalkDwg)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
