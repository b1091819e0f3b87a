/*
 * Starts the drawing kit, loads one drawing through it, lists its layers and rounds coordinates
 * for the conversion. The constructor allocates the records the kit fills, starts the kit and,
 * given a file name, goes on to Open, which takes over the header values and derives the size
 * tolerance from the extents. Failures are not thrown: the failing step stores an error code and a
 * text, which callers read afterwards. GetDrawingLayers walks the drawing that Open stored, so it
 * needs a successful Open first.
 */
#include "AcadModel.h"

#include "KitHooks.h"
#include "math/geometry/Point.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
// The size tolerance per unit of the drawing's larger extent, and the tolerance of a drawing
// without valid extents.
constexpr double k_SizeToleranceFactor = 1e-6;

constexpr const char* k_DataFileName = "/adinit.dat";
} // namespace

AcadModel::AcadModel(const char* fileName, const char* kitDirectory)
    : m_SizeTolerance(k_SizeToleranceFactor),
      m_SizeToleranceSquared(k_SizeToleranceFactor * k_SizeToleranceFactor)
{
    if (fileName)
        m_FileName = fileName;

    m_EntityHeader.reset(new (std::nothrow) OdtEntityHeader());
    m_EntityData.reset(new (std::nothrow) OdtEntityData());
    m_Layer.reset(new (std::nothrow) OdtLayer());
    // The three records exist together or not at all: if one allocation fails, the others are
    // released too, and the kit is not started.
    if (!m_EntityHeader || !m_EntityData || !m_Layer)
    {
        m_EntityHeader.reset();
        m_EntityData.reset();
        m_Layer.reset();
        m_ErrorCode = k_NoMemory;
        SetErrorMessage(k_NoMemoryText, false);
        return;
    }

    // No kit directory, or an empty one, is the current folder, not the root.
    const std::string dataFile =
        std::string(kitDirectory && *kitDirectory ? kitDirectory : ".") + k_DataFileName;
    InstallKitHooks_G();
    if (!odtInitialize(dataFile.c_str()))
    {
        m_ErrorCode = k_KitNotStarted;
        SetErrorMessage(k_KitInitText, true);
        return;
    }
    // Set before the call below, because Open refuses to run while this is false.
    m_KitStarted = true;
    // Without a file name the object is started and free of error; SetFileName and Open can follow
    // later. When Open fails, it has already set its own code.
    if (!m_FileName || Open())
        m_ErrorCode = k_NoError;
}

AcadModel::~AcadModel() = default;

bool AcadModel::Open()
{
    if (!m_FileName)
    {
        m_ErrorCode = k_FileError;
        SetErrorMessage(k_NoFileNameText, false);
        return false;
    }
    if (!m_KitStarted)
    {
        m_ErrorCode = k_KitNotStarted;
        SetErrorMessage(k_KitNotStartedText, false);
        return false;
    }
    const char* path = m_FileName->c_str();
    // Negative: no DWG, which the check does not cover; the load decides.
    if (odtCheckFile(path) > 0)
    {
        m_ErrorCode = k_FileError;
        SetErrorMessage(WithFileName(k_FileErrorsText), true);
        return false;
    }
    odtInitDwgReader();
    odtInitDxfReader();
    OdtDrawing* drawing = odtLoadDrawing(path, ODT_LOAD_ALL, 1);
    const OdtHeader* header = drawing ? odtGetHeader(drawing) : nullptr;
    // Covers both a failed load and a drawing without a header. The members are written only past
    // this point, so a failure here leaves the earlier drawing and its values in place.
    if (!header)
    {
        m_ErrorCode = k_FileError;
        SetErrorMessage(WithFileName(k_FileUnreadableText), true);
        return false;
    }
    m_Drawing = drawing;
    m_Loaded = true;
    std::copy(header->extmin, header->extmin + 3, m_ExtMin);
    std::copy(header->extmax, header->extmax + 3, m_ExtMax);
    m_InsUnits = header->insunits;
    m_DwgCodePage = header->dwgcodepage;

    // Only x and y are compared. Extents of 200 by 50 give a tolerance of 1e-6 * 200 = 0.0002; a
    // maximum below its minimum falls back to 1e-6.
    const bool validExtents = !(m_ExtMax[0] < m_ExtMin[0] || m_ExtMax[1] < m_ExtMin[1]);
    const double t = validExtents ? k_SizeToleranceFactor * std::max(m_ExtMax[0] - m_ExtMin[0],
                                                                     m_ExtMax[1] - m_ExtMin[1])
                                  : k_SizeToleranceFactor;
    m_SizeTolerance = t;
    m_SizeToleranceSquared = t * t;
    return true;
}

void AcadModel::SetFileName(const char* fileName)
{
    // Null removes the name, while an empty string still counts as one and gets past Open's first
    // test. Nothing is loaded until Open is called.
    if (fileName)
        m_FileName = fileName;
    else
        m_FileName.reset();
}

std::unique_ptr<DrawingLayerMap> AcadModel::GetDrawingLayers()
{
    if (!m_Layer || !odtRewindLayers(m_Drawing))
    {
        m_ErrorCode = k_LayerError;
        SetErrorMessage(k_FirstLayerText, true);
        return nullptr;
    }
    auto layers = std::make_unique<DrawingLayerMap>();
    const int count = odtGetLayerCount(m_Drawing);
    for (int i = 0; i < count; ++i)
    {
        if (!odtGetNextLayer(m_Drawing, m_Layer.get()))
        {
            m_ErrorCode = k_LayerError;
            SetErrorMessage(k_LayerInfoText, true);
            return layers;
        }
        // The name's bytes as they are: the code page is applied where names are shown.
        const AString name(m_Layer->name ? m_Layer->name : "");
        layers->emplace(name, DrawingLayerInfo(name, m_Layer->color, m_Layer->flags));
    }
    return layers;
}

void AcadModel::SetErrorMessage(const std::string& text, bool appendKitError)
{
    m_ErrorText = text;
    if (!appendKitError)
        return;
    // The number is the kit's latest, so callers report a failure before making another kit call.
    const int number = static_cast<std::int16_t>(odtGetLastError());
    const char* kitText = odtGetErrorText(number);
    m_ErrorText += "\nOpenDWG Error " + std::to_string(number) + ":  " + (kitText ? kitText : "");
}

std::string AcadModel::WithFileName(const char* text) const
{
    std::string filled(text);
    const std::size_t at = filled.find("%s");
    // Only the first marker is filled; a text without one comes back unchanged.
    if (at != std::string::npos)
        filled.replace(at, 2, m_FileName ? *m_FileName : std::string());
    return filled;
}

bool AcadModel::SetMinFeatureSize(double size)
{
    if (size < 0)
        return false;
    m_MinFeatureSize = size;
    m_MinFeatureSizeSquared = size * size;
    return true;
}

bool AcadModel::SetRoundingDecimals(std::int16_t decimals)
{
    // Accepts 0 to 308 decimals, as 10 to the power 309 overflows a double. Count and scale change
    // together, so they stay in step.
    const double scale = std::pow(10.0, decimals);
    if (decimals < 0 || !std::isfinite(scale))
        return false;
    m_Decimals = decimals;
    m_Scale = scale;
    return true;
}

double AcadModel::Round(double x) const
{
    if (!m_Rounding)
        return x;
    const double scaled = x * m_Scale;
    if (!std::isfinite(scaled))
        return x;
    // Truncation cuts towards zero, so the half is added away from it: with 4 decimals, 1.23456
    // becomes 12345.6, then 12346.1, then 1.2346, and -1.23456 gives -1.2346.
    const double rounded =
        x >= 0 ? std::trunc(scaled + 0.5) / m_Scale : std::trunc(scaled - 0.5) / m_Scale;
    return std::isfinite(rounded) ? rounded : x;
}

void AcadModel::RoundPoint(geom::Point& point) const
{
    point.m_X = Round(point.m_X);
    point.m_Y = Round(point.m_Y);
}

void AcadModel::SetEndStyle(signed char endCaps)
{
    // 1 becomes 2, 3 becomes 1, and every other value, negative ones included, becomes 0.
    m_EndStyle = endCaps == 1 ? 2 : endCaps == 3 ? 1 : 0;
}

void AcadModel::SetJoinStyle(signed char joinStyle)
{
    // 1 becomes 3, 2 becomes 1, and every other value becomes 0.
    m_JoinStyle = joinStyle == 1 ? 3 : joinStyle == 2 ? 1 : 0;
}
