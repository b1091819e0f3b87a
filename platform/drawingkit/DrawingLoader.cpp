// Format detection and dispatch to the DXF reader; DWG has its place here for a later reader.
#include "DrawingLoader.h"

#include "Drawing.h"
#include "DwgReader.h"
#include "GroupReaders.h"
#include "KitState.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <unistd.h>

namespace kit
{
namespace
{

// DWG version strings the kit knows, from R12 to R2018.
constexpr const char* k_DwgVersions[] = {"AC1009", "AC1012", "AC1014", "AC1015", "AC1018",
                                         "AC1021", "AC1024", "AC1027", "AC1032"};

// Shortest DWG that can hold its file header.
constexpr long k_MinDwgLength = 0x80;

// Six bytes decide: "AC" and four digits or dots. "AC1015" passes, but so does a version the kit
// does not know; CheckFile_G sorts those out with IsKnownDwgVersion.
bool LooksLikeDwg(const unsigned char* start, std::size_t length)
{
    if (length < 6 || start[0] != 'A' || start[1] != 'C')
        return false;
    for (std::size_t i = 2; i < 6; ++i)
        if (!((start[i] >= '0' && start[i] <= '9') || start[i] == '.'))
            return false;
    return true;
}

// Compares six bytes without a length, so it may be called only once LooksLikeDwg has held.
bool IsKnownDwgVersion(const unsigned char* start)
{
    for (const char* version : k_DwgVersions)
        if (std::memcmp(start, version, 6) == 0)
            return true;
    return false;
}

struct FileCloser
{
    // unique_ptr does not call this for a null pointer, so the open hook's result can be wrapped
    // before it is tested.
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Why the open hook gave no file for `path`, found out by looking at the path again.
std::string WhyNotOpened(const char* path)
{
    if (!path)
        return "no file name was given";
    // The hook gives a null without a reason, so the path is opened again for errno or the kind of
    // file. This can succeed: the default hook also refuses folders and pipes that open without
    // error.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        switch (errno)
        {
        case ENAMETOOLONG:
            return "the file name is too long";
        case ENOENT:
        case ENOTDIR:
            return "there is no such file";
        case EACCES:
        case EPERM:
            return "the file cannot be opened: permission denied";
        default:
            return std::string("the file cannot be opened: ") + std::strerror(errno);
        }
    }
    const char* kind = DescribeIrregularFile_G(fd);
    ::close(fd);
    return kind ? std::string("the file is not a regular file (") + kind + ")"
                : std::string("the file cannot be opened");
}

// The drawing file through the open hook; anything but a regular file fails at once.
FilePtr OpenDrawingFile(const char* path, LoadFailure& failure)
{
    FilePtr file(path ? GetHooks_G().openFile(path) : nullptr);
    if (!file)
    {
        failure = {ODT_ERR_OPEN_FILE, WhyNotOpened(path)};
        return nullptr;
    }
    // A host's hook may open anything; a stream without a descriptor (in memory) is its own.
    const int fd = ::fileno(file.get());
    if (const char* kind = fd >= 0 ? DescribeIrregularFile_G(fd) : nullptr)
    {
        failure = {ODT_ERR_OPEN_FILE, std::string("the file is not a regular file (") + kind + ")"};
        return nullptr;
    }
    return file;
}

} // namespace

// The caller owns the drawing returned. The cheap checks come first: the host's consent, the
// opening, the format from the first bytes and the reader's presence. Only then is a drawing made
// and parsed.
OdtDrawing* LoadDrawing_G(const char* path, LoadFailure& failure)
{
    const OdtHooks& hooks = GetHooks_G();
    if (hooks.continueWork() != 1)
    {
        failure = {ODT_ERR_STOPPED, "loading stopped by the host"};
        return nullptr;
    }
    FilePtr file = OpenDrawingFile(path, failure);
    if (!file)
        return nullptr;
    // Only a length of exactly 0 is refused here; -1, the default hook's answer when it cannot
    // tell, goes on to the reading.
    if (hooks.fileLength(file.get()) == 0)
    {
        failure = {ODT_ERR_FORMAT, "the file is empty"};
        return nullptr;
    }
    unsigned char start[k_BinarySentinelSize] = {};
    const std::size_t got = std::fread(start, 1, sizeof start, file.get());
    // Text DXF is what remains when neither other start is found, and only it is rewound below. A
    // binary DXF is left right after its sentinel, and its reader is passed the sentinel's size.
    FileFormat format = FileFormat::k_DxfText;
    if (got == k_BinarySentinelSize &&
        std::memcmp(start, k_BinarySentinel, k_BinarySentinelSize) == 0)
        format = FileFormat::k_DxfBinary;
    else if (LooksLikeDwg(start, got))
        format = FileFormat::k_Dwg;
    else if (std::fseek(file.get(), 0, SEEK_SET) != 0)
    {
        failure = {ODT_ERR_READ, "the file cannot be read from its start"};
        return nullptr;
    }

    KitState& kit = GetKit_G();
    if (format == FileFormat::k_Dwg)
    {
        if (!kit.m_DwgReader)
        {
            failure = {ODT_ERR_NO_READER, "the DWG reader is not installed"};
            return nullptr;
        }
    }
    else if (!kit.m_DxfReader)
    {
        failure = {ODT_ERR_NO_READER, "the DXF reader is not installed"};
        return nullptr;
    }
    try
    {
        // Held by unique_ptr until the release below, so a failed parse or a bad_alloc frees the
        // half-built drawing.
        auto drawing = std::make_unique<OdtDrawing>();
        drawing->m_Header.isBinary = format == FileFormat::k_DxfBinary ? 1 : 0;
        const bool ok = format == FileFormat::k_Dwg ? ParseDwg_G(file.get(), *drawing, failure)
                        : format == FileFormat::k_DxfBinary
                            ? ParseDxfBinary_G(file.get(), k_BinarySentinelSize, *drawing, failure)
                            : ParseDxfText_G(file.get(), *drawing, failure);
        if (!ok)
            return nullptr;
        // Set after parsing, since a change to m_AcadVer could move its text. The pointer is good
        // as long as the drawing lives and that string is left alone.
        drawing->m_Header.acadver = drawing->m_AcadVer.c_str();
        return drawing.release();
    }
    catch (const std::bad_alloc&)
    {
        failure = {ODT_ERR_NO_MEMORY, "out of memory while reading the drawing"};
        return nullptr;
    }
}

// Returns 0 for a DWG of a known version and sufficient length, -1 for a file that does not start
// like a DWG, and 1 with the reason in failure. It neither needs an installed reader nor asks the
// host whether to continue.
int CheckFile_G(const char* path, LoadFailure& failure)
{
    const OdtHooks& hooks = GetHooks_G();
    FilePtr file = OpenDrawingFile(path, failure);
    if (!file)
        return 1;
    unsigned char start[6] = {};
    const std::size_t got = std::fread(start, 1, sizeof start, file.get());
    // Asked before the bytes are judged: a failed read would otherwise pass for a file too short
    // to be a DWG, and give -1.
    if (std::ferror(file.get()))
    {
        failure = {ODT_ERR_READ, "the file cannot be read"};
        return 1;
    }
    if (!LooksLikeDwg(start, got))
        return -1;
    if (!IsKnownDwgVersion(start))
    {
        failure = {ODT_ERR_NOT_SUPPORTED,
                   "unknown DWG version " +
                       QuoteFileText_G(std::string_view(reinterpret_cast<char*>(start), 6))};
        return 1;
    }
    // The limit is 128 bytes, so a file of 127 is refused, and so is one whose length comes back
    // as -1.
    if (hooks.fileLength(file.get()) < k_MinDwgLength)
    {
        failure = {ODT_ERR_END_OF_FILE, "the DWG file is too short for its header"};
        return 1;
    }
    return 0;
}

} // namespace kit
