// The translator's import: clean-up switches, missing layers, one layer's conversion at a time,
// the hand-over of its objects to the host, the warnings and the view box.
#include "DXFToKestrum.h"

#include "AcadModel.h"
#include "LayerSelectionInfo.h"
#include "afx/WaitCursor.h"
#include "kscore/Value.h"
#include "math/geometry/GeomObjects.h"
#include "math/geometry/ScalingAbout.h"

#include <algorithm>
#include <limits>

namespace
{
// The host's full unit type of the new layers' two lengths.
constexpr int k_LayerValueUnitType = 36;
const AString k_DefaultMaterial("copper");
const AString k_MaterialLayerName("Top");
// The source layer assumed for objects that carry no layer name.
const AString k_DefaultLayerName("0");

// What new layers are made of: the material of the host's layer "Top" when it has one.
AString NewLayerMaterial(IDXFImportLayers* layers)
{
    AString material = k_DefaultMaterial;
    // The default material stays when the layer list, the layer or its material is missing.
    if (IDXFImportLayer* top = layers ? layers->FindLayer(k_MaterialLayerName) : nullptr)
    {
        if (IDXFMaterial* topMaterial = top->GetMaterial())
            topMaterial->GetName(material, 0);
    }
    return material;
}

// The mapping whose source name is `source`, case counting.
const LayerSelectionInfo* FindBySource(const LayerSelectionMap& selection, const AString& source)
{
    // The map's key need not be the source name, since BatchSelection keys by display name, so the
    // records are scanned and the first match is taken.
    for (const auto& [key, record] : selection)
        if (record.GetSource() == source)
            return &record;
    return nullptr;
}

// The layer's objects go, also when its conversion failed. Both maps are emptied whole, which
// spares taking the layer entries out one by one.
void DeleteObjects(ObjectWidthMap& widths, ObjectLayerMap& layerNames)
{
    // The keys of both maps point to these objects, so neither map may be used between the
    // deletion and the clearing.
    for (const auto& [converted, width] : widths)
        delete converted.m_Object;
    widths.clear();
    layerNames.clear();
}
} // namespace

ImportViewBox GrowViewBox_G(const ImportViewBox& view, const geom::Box& layerBox)
{
    const geom::Point low = layerBox.GetMin();
    const geom::Point high = layerBox.GetMax();
    // With an all-zero view and a layer box from (10, 20) to (50, 40), dx is 10 and dy is 5, so
    // the grown box runs from (0, 15) to (60, 45). The larger side of the union is 60 and the
    // centre is (30, 30), which gives a view from (0, 0) to (60, 60).
    const double dx = (high.GetX() - low.GetX()) / 4;
    const double dy = (high.GetY() - low.GetY()) / 4;
    const ImportViewBox grown{low.GetX() - dx, low.GetY() - dy, high.GetX() + dx, high.GetY() + dy};
    const double side =
        std::max(std::max(view.m_XMax, grown.m_XMax) - std::min(view.m_XMin, grown.m_XMin),
                 std::max(view.m_YMax, grown.m_YMax) - std::min(view.m_YMin, grown.m_YMin));
    // The latest layer alone decides where the view is centred; the earlier view only influences
    // its size, so the order of the layers matters.
    const double cx = (grown.m_XMin + grown.m_XMax) / 2;
    const double cy = (grown.m_YMin + grown.m_YMax) / 2;
    return {cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2};
}

int DXFToKestrum::ExecuteImport(IOrvaneCommand* command, const LayerSelectionMap& layers,
                                double unitFactor, bool, bool autoDetectClosed, bool selfStitch,
                                bool defeature, double defeatureDistance, bool roundCoordinates,
                                int roundDigits)
{
    // EmitShapes takes no command parameter and reads this member, so it must be set before the
    // layer loop.
    m_Command = command;
    IDXFImportLayers* hostLayers = m_Target->GetLayers();
    // Read before any layer is created, so a layer "Top" made by this import does not influence
    // the material.
    const AString material = NewLayerMaterial(hostLayers);
    CWaitCursor wait;

    if (m_Model)
    {
        // Each switch is set explicitly both ways, so that a choice from an earlier import of the
        // same drawing does not carry over.
        autoDetectClosed ? m_Model->EnableClosePolylines() : m_Model->DisableClosePolylines();
        selfStitch ? m_Model->EnableJoinPaths() : m_Model->DisableJoinPaths();
        if (defeature)
        {
            m_Model->SetMinFeatureSize(defeatureDistance);
            m_Model->EnableMinFeatureSize();
        }
        else
            m_Model->DisableMinFeatureSize();
        if (roundCoordinates)
        {
            // A count beyond the setter's type is refused like a negative one.
            const bool fits = roundDigits >= std::numeric_limits<std::int16_t>::min() &&
                              roundDigits <= std::numeric_limits<std::int16_t>::max();
            // A plain cast would wrap 70000 to 4464 and round to a count nobody asked for; here it
            // becomes -1.
            m_Model->SetRoundingDecimals(static_cast<std::int16_t>(fits ? roundDigits : -1));
            m_Model->EnableRounding();
        }
        else
            m_Model->DisableRounding();
    }

    // Every destination exists before anything is converted.
    for (const auto& [key, record] : layers)
    {
        // Without a layer list from the host nothing can be looked up, and every selected layer is
        // requested.
        if (!record.GetImport() || (hostLayers && hostLayers->FindLayer(record.GetDest())))
            continue;
        m_Target->CreateLayer(command, record.GetDest(), record.GetLayerType(), material,
                              Value(FloatValue(0.0, k_LayerValueUnitType)),
                              Value(0.0, k_LayerValueUnitType), 1, GetNextLayerStyle_G(-1),
                              static_cast<int>(GetNextLayerColor_G(-1)), 1);
    }

    // Fetched again because the pointer from before the creation may have been null or may not
    // show the new layers.
    hostLayers = m_Target->GetLayers();
    // The zero box takes part in the first union, so the origin counts towards the size of the
    // view. If no layer yields a shape, the host is asked to zoom to four zeros.
    ImportViewBox view;
    for (const auto& [key, record] : layers)
    {
        // A layer whose destination still does not exist is passed over without a message.
        if (!record.GetImport() || !m_Model || !hostLayers ||
            !hostLayers->FindLayer(record.GetDest()))
            continue;
        // The maps live for one layer only, so converted objects of different layers are not held
        // in memory together.
        ObjectWidthMap widths;
        ObjectLayerMap layerNames;
        if (TranslateLayer(record.GetSource(), widths, layerNames, layers))
        {
            geom::Box layerBox;
            EmitShapes(widths, unitFactor, layerBox, layerNames, layers, hostLayers);
            // The target was given scaled copies, not the objects in the maps, so these can go at
            // once.
            DeleteObjects(widths, layerNames);
            // GrowViewBox_G needs a box with corners; a layer that handed nothing over leaves the
            // view as it was.
            if (!layerBox.IsEmpty())
                view = GrowViewBox_G(view, layerBox);
        }
        else
        {
            // A failed layer is reported and the loop goes on with the next one; the method still
            // returns 0.
            ReportModelError();
            DeleteObjects(widths, layerNames);
        }
    }

    if (m_Model)
    {
        for (const AString& warning : m_Model->GetWarnings())
            PostDesktopMessage(k_DXFMessageId, warning);
    }
    m_Target->ZoomToBox(view.m_XMin, view.m_YMin, view.m_XMax, view.m_YMax, 1);
    return 0;
}

bool DXFToKestrum::EmitShapes(const ObjectWidthMap& widths, double unitFactor, geom::Box& layerBox,
                              const ObjectLayerMap& layerNames, const LayerSelectionMap& selection,
                              IDXFImportLayers* hostLayers)
{
    // Whatever the caller's box held is dropped, and it stays empty when nothing is handed over.
    layerBox = geom::Box();
    const geom::Point origin(0, 0);
    std::vector<StyledVertex> vertices; // reused from path to path
    // A layer's objects mostly share one layer name: its host layer is found once, since
    // neither the mappings nor the host's layers change while shapes are added.
    const AString* lastName = nullptr;
    // A null result is remembered too, so a run of objects on an unmapped layer costs one search.
    // Whether anything was looked up yet is told by lastName, not by this pointer.
    IDXFImportLayer* lastHostLayer = nullptr;
    auto named = layerNames.begin();
    for (const auto& [converted, width] : widths)
    {
        const geom::BaseGeom* object = converted.m_Object;
        // Both maps hold the same objects in the same order: the entry is usually the next.
        if (named == layerNames.end() || !(named->first == converted))
            named = layerNames.find(converted);
        const AString* entryName = named != layerNames.end() ? &named->second : nullptr;
        const AString& layerName =
            !entryName || entryName->IsEmpty() ? k_DefaultLayerName : *entryName;
        if (!lastName || !(*lastName == layerName))
        {
            // The layer list must not be null here; ExecuteImport checks it before calling.
            const LayerSelectionInfo* mapping = FindBySource(selection, layerName);
            lastHostLayer = mapping ? hostLayers->FindLayer(mapping->GetDest()) : nullptr;
            // The pointer stays valid from object to object: it refers to an entry of the
            // unchanged map or to the file's constant.
            lastName = &layerName;
        }
        // Advanced before an object can be skipped, so that the two maps stay in step for the next
        // one.
        if (named != layerNames.end())
            ++named;
        IDXFImportLayer* hostLayer = lastHostLayer;
        if (!hostLayer)
            continue;
        switch (object->GetGeomType())
        {
        case geom::k_PolygonGeomType:
        {
            const geom::Polygon scaled =
                static_cast<const geom::PolygonObject&>(*object).GetScaledAbout(
                    geom::ScalingAbout(origin, unitFactor));
            layerBox |= scaled.GetBBox();
            // The width is kept in the map, not in the polygon, so it is scaled separately: 0.2
            // with a factor of 0.001 becomes 0.0002.
            const double scaledWidth = width * unitFactor;
            m_Target->AddPolyArcShape(scaled, scaledWidth, hostLayer, m_Command, AString());
            break;
        }
        case geom::k_CircleGeomType:
        {
            const geom::Circle scaled =
                static_cast<const geom::CircleObject&>(*object).GetScaledAbout(origin, unitFactor);
            layerBox |= scaled.GetBBox();
            // Circles, like paths, are handed over with width 0; the map's width is not used for
            // them.
            m_Target->AddCircle(scaled, 0.0, hostLayer, m_Command, AString());
            break;
        }
        case geom::k_PathGeomType:
        {
            geom::Box box;
            static_cast<const geom::PathObject&>(*object).GetScaledVerticesAbout(origin, unitFactor,
                                                                                 vertices, box);
            layerBox |= box;
            m_Target->AddPath(0.0, hostLayer, vertices, m_Command, AString());
            break;
        }
        // Objects of other types are left out without a message; DeleteObjects still frees them.
        default:
            break;
        }
    }
    // True also when nothing was handed over; ExecuteImport goes by the box instead.
    return true;
}

bool DXFToKestrum::TranslateLayer(const AString& source, ObjectWidthMap& widths,
                                  ObjectLayerMap& layerNames, const LayerSelectionMap& selection)
{
    int count = 0;
    // The drawing object must exist, which ExecuteImport checks first. The count is demanded by
    // the call and not used further.
    return m_Model->TranslateLayer(source, widths, count, m_WritePolyWithWidthAsFilledPoly,
                                   layerNames, selection);
}

AString DXFToKestrum::DisplayName(const AString& name) const
{
    AString decoded;
    // Without a drawing, or when decoding fails, the raw name serves as the display name.
    if (m_Model && m_Model->ConvertText(name.ASCII(), decoded))
        return decoded;
    return name;
}

bool DXFToKestrum::ListLayers(std::vector<DrawingLayerChoice>& layers)
{
    layers.clear();
    if (!m_Model)
        return false;
    const std::unique_ptr<DrawingLayerMap> drawingLayers = m_Model->GetDrawingLayers();
    ReportModelError();
    if (!drawingLayers)
        return false;
    // A layer that is off or frozen is listed with false: a colour of -7 means off, and so gives
    // false even when the layer is thawed.
    for (const auto& [name, layer] : *drawingLayers)
        layers.push_back({DisplayName(name), layer.IsOn() && layer.IsThawed()});
    return true;
}

LayerSelectionMap DXFToKestrum::BatchSelection(const std::vector<AString>& displayNames)
{
    // Both callers make sure that a drawing is open before they come here.
    const std::unique_ptr<DrawingLayerMap> drawingLayers = m_Model->GetDrawingLayers();
    ReportModelError();
    LayerSelectionMap selection;
    IDXFImportLayers* hostLayers = m_Target->GetLayers();
    if (drawingLayers)
    {
        for (const auto& [name, layer] : *drawingLayers)
        {
            const AString display = DisplayName(name);
            // The comparison uses decoded names, the form in which ListLayers gives them out. A
            // requested name that matches no drawing layer is ignored.
            if (std::find(displayNames.begin(), displayNames.end(), display) == displayNames.end())
                continue;
            IDXFImportLayer* existing = hostLayers ? hostLayers->FindLayer(display) : nullptr;
            // A layer the host already has keeps its type; a new one gets 0, the signal type.
            const int layerType = existing ? existing->GetLayerType() : 0;
            // The source stays undecoded, because the conversion and FindBySource look layers up
            // by the drawing's own name; the decoded name becomes the destination.
            selection.emplace(display,
                              LayerSelectionInfo(name, display, true, display, layerType, true));
        }
    }
    return selection;
}

int DXFToKestrum::ImportLayers(IOrvaneCommand* command, const std::vector<AString>& displayNames,
                               double unitFactor, bool filledPolygons, bool autoDetectClosed,
                               bool selfStitch, bool defeature, double defeatureDistance,
                               bool roundCoordinates, int roundDigits)
{
    // Tells a missing drawing apart from the 0 that ExecuteImport returns.
    if (!m_Model)
        return -1;
    const LayerSelectionMap selection = BatchSelection(displayNames);
    // Must precede ExecuteImport, whose conversion reads this member instead of a parameter.
    m_WritePolyWithWidthAsFilledPoly = filledPolygons;
    return ExecuteImport(command, selection, unitFactor, false, autoDetectClosed, selfStitch,
                         defeature, defeatureDistance, roundCoordinates, roundDigits);
}
