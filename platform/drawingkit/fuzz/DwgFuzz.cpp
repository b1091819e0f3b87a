// libFuzzer target for the DWG reader: an input that starts like a DWG is loaded as it is; any
// other input is a set of byte changes (and a cut) made to a real DWG drawing, which reaches the
// objects deep inside a valid file far sooner than mutating a whole megabyte file would.
#define LLVMFuzzerTestOneInput LoadAndWalkDrawing
#include "DrawingFuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include <fstream>
#include <iterator>
#include <string>

namespace
{

// The sample drawings the changes apply to: R14, R2000, R2004 (compressed pages) and R2018
// (texts apart); empty when the samples are not at hand.
const std::vector<std::uint8_t>& BaseDrawing(unsigned which)
{
    auto load = [](const char* name)
    {
        std::ifstream in(std::string(KS_SAMPLES_DIR "/acadsharp/") + name, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    static const std::vector<std::uint8_t> s_Drawings[4] = {
        load("sample_AC1014.dwg"), load("sample_AC1015.dwg"), load("sample_AC1018.dwg"),
        load("sample_AC1032.dwg")};
    return s_Drawings[which & 3];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if ((size >= 2 && data[0] == 'A' && data[1] == 'C') || size < 4 || BaseDrawing(data[0]).empty())
        return LoadAndWalkDrawing(data, size);
    const std::vector<std::uint8_t>& base = BaseDrawing(data[0]);
    // Four bytes of cut (a fraction of the file, all of it when above it; the lowest two
    // bits pick the drawing), then changes of four bytes each: where (a fraction of the kept
    // file, 24 bits) and the new byte.
    std::vector<std::uint8_t> file = base;
    const std::uint32_t cut = data[0] | (std::uint32_t(data[1]) << 8) |
                              (std::uint32_t(data[2]) << 16) | (std::uint32_t(data[3]) << 24);
    if (cut < 0x80000000u)
        file.resize(static_cast<std::size_t>((std::uint64_t(cut) * file.size()) >> 31));
    for (std::size_t at = 4; at + 4 <= size && !file.empty(); at += 4)
    {
        const std::uint32_t where =
            data[at] | (std::uint32_t(data[at + 1]) << 8) | (std::uint32_t(data[at + 2]) << 16);
        file[static_cast<std::size_t>((std::uint64_t(where) * file.size()) >> 24)] = data[at + 3];
    }
    // An even size keeps the reading in blocks, as DWG files are read.
    if (file.size() % 2 == 1)
        file.push_back(0);
    return LoadAndWalkDrawing(file.data(), file.size());
}
