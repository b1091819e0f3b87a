// AcadModel: one drawing file opened through the drawing kit, with its header values, layers,
// errors, warnings and the clean-up switches of the conversion.
#pragma once

#include "ConvertedObjects.h"
#include "DXFImportFwd.h"
#include "DrawingLayerInfo.h"
#include "DrawingVertex.h"
#include "InsertTransform.h"
#include "drawingkit/odt.h"
#include "kscore/AString.h"
#include "math/geometry/GeomFwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The kit's name of a code page number, "undefined" for a number it does not know.
AString GetCodePageName_G(int page);
// 8-bit text through a code page number, as AcadModel::ConvertText; a number the kit does not
// know converts nothing (false, empty output).
bool ConvertTextThrough_G(int page, std::string_view text, AString& out);

namespace geom
{
class PathObject;
class PolygonObject;
} // namespace geom

// Scaling of x and y apart about the centre, for one object of each kind: the results are
// appended to `out`. A width not 0 first grows the shape by half the width into an outline,
// within the tolerance; a path is thickened by its own widths. An object of another kind is
// reported and gives nothing.
void ScaleArcObjectXY_G(const geom::BaseGeom* object, double width, const geom::Point& center,
                        double xScale, double yScale, double tolerance,
                        std::vector<std::unique_ptr<geom::BaseGeom>>& out);
void ScaleSegmentObjectXY_G(const geom::BaseGeom* object, double width, const geom::Point& center,
                            double xScale, double yScale, double tolerance,
                            std::vector<std::unique_ptr<geom::BaseGeom>>& out);
void ScalePolygonObjectXY_G(const geom::BaseGeom* object, double width, const geom::Point& center,
                            double xScale, double yScale, double tolerance,
                            std::vector<std::unique_ptr<geom::BaseGeom>>& out);
void ScalePathObjectXY_G(const geom::BaseGeom* object, const geom::Point& center, double xScale,
                         double yScale, double tolerance,
                         std::vector<std::unique_ptr<geom::BaseGeom>>& out);

class AcadModel
{
public:
    // Error codes (0: none).
    static constexpr int k_NoError = 0;
    static constexpr int k_NoMemory = 1;
    static constexpr int k_KitNotStarted = 2;
    static constexpr int k_FileError = 3;
    static constexpr int k_LayerError = 6;
    static constexpr int k_NoModelSpace = 7;
    static constexpr int k_NoEntityList = 8;
    static constexpr int k_RewindFailed = 9;

    // Block references nested deeper are refused: the nesting is bounded whatever the kit
    // lets through.
    static constexpr std::size_t k_MaxInsertNesting = 128;
    // The entities that the block references of one layer walk may read and place, together:
    // past it the references are skipped, so that arrays of nested arrays can neither run for
    // ever nor fill the memory (a placed object takes some 500 bytes).
    static constexpr std::uint64_t k_MaxInsertWork = 5'000'000;

    // Error texts. "%s" stands for the file name, which fills it as plain text.
    static constexpr const char* k_NoMemoryText = "Unable to allocate memory for OpenDWG!";
    static constexpr const char* k_KitInitText = "Unable to initialize OpenDWG Toolkit!";
    static constexpr const char* k_KitNotStartedText = "OpenDWG Toolkit has not been initialized!";
    static constexpr const char* k_NoFileNameText = "No input filename specified!";
    static constexpr const char* k_FileErrorsText = "Errors detected in file  \"%s\"!";
    static constexpr const char* k_FileUnreadableText = "Unable to read file \"%s\"!";
    static constexpr const char* k_FirstLayerText = "Unable to retrieve first drawing layer!";
    static constexpr const char* k_LayerInfoText = "Unable to retrieve drawing layer information!";
    static constexpr const char* k_NoModelSpaceText = "No model space in drawing to translate!";
    static constexpr const char* k_NoEntityListText = "No entity list in model space to translate!";
    static constexpr const char* k_RewindText = "Unable to rewind entity list!";

    // Starts the drawing kit with "adinit.dat" in `kitDirectory` and opens `fileName` (both
    // 8-bit text in the file system's encoding; null for none). A failure is kept as the
    // object's error.
    AcadModel(const char* fileName, const char* kitDirectory);
    ~AcadModel();
    AcadModel(const AcadModel&) = delete;
    AcadModel& operator=(const AcadModel&) = delete;

    // Checks and loads the drawing of the file name and reads its header.
    bool Open();
    void SetFileName(const char* fileName);

    // The drawing's layers, a name kept with its first record; null when the list cannot be
    // started. A failure part way gives the layers read so far; both set error 6.
    std::unique_ptr<DrawingLayerMap> GetDrawingLayers();

    std::vector<AString> GetWarnings() const { return m_Warnings; }

    bool HasError() const { return m_ErrorCode != k_NoError; }
    int GetErrorCode() const { return m_ErrorCode; }
    AString GetErrorMessage() const { return AString(m_ErrorText); }
    // Replaces the error text; the kit's last error number and text follow it when asked.
    // The caller sets the error code.
    void SetErrorMessage(const std::string& text, bool appendKitError);

    void EnableJoinPaths() { m_JoinPaths = true; }
    void DisableJoinPaths() { m_JoinPaths = false; }
    void EnableClosePolylines() { m_ClosePolylines = true; }
    void DisableClosePolylines() { m_ClosePolylines = false; }
    void EnableMinFeatureSize() { m_MinFeature = true; }
    void DisableMinFeatureSize() { m_MinFeature = false; }
    void EnableRounding() { m_Rounding = true; }
    void DisableRounding() { m_Rounding = false; }

    // A negative size or count is refused (false) and nothing changes, and so is a count whose
    // power of ten is not a finite double.
    bool SetMinFeatureSize(double size);
    bool SetRoundingDecimals(std::int16_t decimals);

    // With rounding on: to the set number of decimals, halves away from zero. A value whose
    // scaled or rounded form is not finite stays as it is.
    double Round(double x) const;
    void RoundPoint(geom::Point& point) const;

    // The header's cap and join styles (taken as signed bytes) and fillet radius, which every
    // path vertex made afterwards carries.
    void SetEndStyle(signed char endCaps);
    void SetJoinStyle(signed char joinStyle);
    void SetFilletRadius(double filletRadius) { m_FilletRadius = filletRadius; }

    // The name of INSUNITS ("none" for a value outside 0 to 20).
    AString GetUnitsName() const;
    // The kit's name of DWGCODEPAGE, "undefined" for a number the kit does not know; true.
    bool GetCodePageName(AString& name) const;
    // The names of code pages 1 to 41 in number order ("undefined" is not offered).
    std::vector<AString> GetCodePageNames() const;
    // 8-bit text into the host's string through the drawing's code page, or through the page of
    // that name (ASCII case ignored; an unknown name gives false and leaves `out` alone). A byte
    // the page cannot map ends the conversion: false with the part converted so far. A lead byte
    // and its trail byte of a double-byte page make one character, and the escape \U+XXXX (four
    // hexadecimal digits) stands for the character XXXX in every page.
    bool ConvertText(std::string_view text, AString& out) const;
    bool ConvertText(std::string_view text, const AString& codePageName, AString& out) const;

    // Converts every model-space entity of the layer (all of them for an empty name) into new
    // objects entered in both maps, then joins the paths when asked. False after errors 7 to 9.
    bool TranslateLayer(const AString& layerName, ObjectWidthMap& widths, int& count,
                        bool filledPolygons, ObjectLayerMap& layers,
                        const LayerSelectionMap& selection);
    bool ConvertLayerEntities(const char* layerName, ObjectWidthMap& widths, int& count,
                              bool filledPolygons, ObjectLayerMap& layers,
                              const LayerSelectionMap& selection);
    // Joins the paths of the width map end to end; nothing while joining is off. A path that
    // took no other and stays a path keeps its object; every other path is replaced by a new
    // object.
    void JoinPaths(ObjectWidthMap& widths, ObjectLayerMap& layers, bool filledPolygons);

    // One entity into at most one new object; true for every kind. `width` is written only by
    // the polyline conversions. The maps, the count, the stack and the selection serve block
    // references, whose objects go straight into the maps.
    bool ConvertEntity(const OdtEntityHeader& header, const OdtEntityData& data,
                       OdtEntityList* list, ObjectWidthMap& widths, int& count,
                       std::unique_ptr<geom::BaseGeom>& object, double& width, bool filledPolygons,
                       const char* layerName, const InsertTransformStack& stack,
                       ObjectLayerMap& layers, const LayerSelectionMap& selection);
    // Each a new object, or null when the entity is dropped.
    std::unique_ptr<geom::BaseGeom> ConvertLine(const OdtEntityHeader& header,
                                                const OdtEntityData& data) const;
    std::unique_ptr<geom::BaseGeom> ConvertCircle(const OdtEntityHeader& header,
                                                  const OdtEntityData& data) const;
    std::unique_ptr<geom::BaseGeom> ConvertArc(const OdtEntityHeader& header,
                                               const OdtEntityData& data) const;
    std::unique_ptr<geom::BaseGeom> ConvertEllipse(const OdtEntityHeader& header,
                                                   const OdtEntityData& data) const;
    std::unique_ptr<geom::BaseGeom> ConvertSolid(const OdtEntityHeader& header,
                                                 const OdtEntityData& data) const;
    // Block references: the block's entities admitted by the mappings of their own layers
    // (layer "0" standing for the INSERT's layer) are converted and their placed copies go
    // straight into the maps, every array cell a copy. False when the block or its list is
    // missing, or when the references nest too deep or place too much (each with a warning).
    bool ConvertInsert(const OdtEntityHeader& header, const OdtEntityData& data,
                       OdtEntityList* list, ObjectWidthMap& widths, int& count,
                       const char* layerName, const InsertTransformStack& stack,
                       ObjectLayerMap& layers, const LayerSelectionMap& selection);
    // Appends the copies of the object placed through the stack, innermost level first, the
    // last level's move extended by the offset; the object stays as it is. `width` comes in as
    // the object's width and goes out as the copies' width: scaled with them, and 0 when
    // unequal scales turned widths into outlines (`scaledOut`).
    void ApplyInsertTransforms(const geom::BaseGeom* object, const geom::Vector& offset,
                               double& width, const InsertTransformStack& stack,
                               std::vector<std::unique_ptr<geom::BaseGeom>>& out,
                               bool& scaledOut) const;
    // New objects of the same kind; null for a kind they do not know.
    static std::unique_ptr<geom::BaseGeom> GetTranslatedObject(const geom::BaseGeom& object,
                                                               const geom::Vector& v);
    static std::unique_ptr<geom::BaseGeom>
    GetScaledObject(const geom::BaseGeom& object, const geom::Point& center, double factor);
    static std::unique_ptr<geom::BaseGeom> GetMirroredObject(const geom::BaseGeom& object,
                                                             const geom::Line& line);
    static std::unique_ptr<geom::BaseGeom> GetRotatedObject(const geom::BaseGeom& object,
                                                            const geom::Point& center,
                                                            const geom::Angle& angle);
    // Replaces every object by its form scaled by x and y apart about the centre: wide
    // shapes (`width` not 0) and circles become outlines, paths are thickened.
    void ScaleObjectsXY(std::vector<std::unique_ptr<geom::BaseGeom>>& objects, double width,
                        const geom::Point& center, double xScale, double yScale) const;

    // The union of the model-space entities' rough boxes; false when it is empty, and after
    // errors 7 to 9.
    bool ComputeExtents(geom::Box& box);
    // One entity's rough box, by kind; false when it is empty. The polyline consumes its
    // VERTEX and SEQEND entities.
    bool GetEntityExtents(const OdtEntityHeader& header, const OdtEntityData& data,
                          OdtEntityList* list, geom::Box& box);
    bool GetLineExtents(const OdtEntityData& data, geom::Box& box) const;
    bool GetCircleExtents(const OdtEntityHeader& header, const OdtEntityData& data,
                          geom::Box& box) const;
    bool GetArcExtents(const OdtEntityHeader& header, const OdtEntityData& data,
                       geom::Box& box) const;
    bool GetEllipseExtents(const OdtEntityData& data, geom::Box& box) const;
    bool GetInsertExtents(const OdtEntityHeader& header, const OdtEntityData& data, geom::Box& box);
    bool GetPolylineExtents(const OdtEntityHeader& header, const OdtEntityData& data,
                            OdtEntityList* list, geom::Box& box) const;
    bool GetLwPolylineExtents(const OdtEntityHeader& header, const OdtEntityData& data,
                              geom::Box& box) const;

    // Polylines; `width` gets the widest width met. ConvertPolyline consumes the VERTEX and
    // SEQEND entities that follow it in the list.
    std::unique_ptr<geom::BaseGeom> ConvertPolyline(const OdtEntityHeader& header,
                                                    const OdtEntityData& data, OdtEntityList* list,
                                                    double& width);
    std::unique_ptr<geom::BaseGeom> ConvertLwPolyline(const OdtEntityHeader& header,
                                                      const OdtEntityData& data, double& width,
                                                      bool filledPolygons) const;

    // Merges pieces shorter than the minimum size into their successors; whether a vertex
    // went.
    bool MergeShortPieces(DrawingVertexList& vertices, bool closed, double minSize) const;
    // Removes the vertices merged at least `count` times; whether one went.
    bool RemoveMergedVertices(DrawingVertexList& vertices, int count) const;
    // A path with widths, an arc chain, a filled outline; pieces shorter than the size
    // tolerance are skipped.
    std::unique_ptr<geom::PathObject> VerticesToPath(DrawingVertexList& vertices,
                                                     bool closed) const;
    void VerticesToArcs(const DrawingVertexList& vertices, bool closed,
                        std::vector<geom::Arc>& arcs) const;
    std::unique_ptr<geom::PolygonObject> VerticesToPolygon(DrawingVertexList& vertices,
                                                           bool closed) const;

    const std::optional<std::string>& GetFileName() const { return m_FileName; }
    double GetSizeTolerance() const { return m_SizeTolerance; }
    double GetSizeToleranceSquared() const { return m_SizeToleranceSquared; }
    bool IsJoinPathsEnabled() const { return m_JoinPaths; }
    bool IsClosePolylinesEnabled() const { return m_ClosePolylines; }
    bool IsMinFeatureSizeEnabled() const { return m_MinFeature; }
    double GetMinFeatureSize() const { return m_MinFeatureSize; }
    double GetMinFeatureSizeSquared() const { return m_MinFeatureSizeSquared; }
    bool IsRoundingEnabled() const { return m_Rounding; }
    std::int16_t GetRoundingDecimals() const { return m_Decimals; }
    bool IsKitStarted() const { return m_KitStarted; }
    bool IsLoaded() const { return m_Loaded; }
    const double* GetExtMin() const { return m_ExtMin; }
    const double* GetExtMax() const { return m_ExtMax; }
    std::int16_t GetInsUnits() const { return m_InsUnits; }
    std::int16_t GetDwgCodePage() const { return m_DwgCodePage; }
    int GetEndStyle() const { return m_EndStyle; }
    int GetJoinStyle() const { return m_JoinStyle; }
    double GetFilletRadius() const { return m_FilletRadius; }

private:
    // Enters a new object in both maps under the next creation ordinal.
    void RecordObject(std::unique_ptr<geom::BaseGeom> object, double width,
                      const AString& layerName, ObjectWidthMap& widths, ObjectLayerMap& layers);
    // The rounded centre of the arc that the bulge puts on the piece from a to b.
    geom::Point GetBulgeCenter(const geom::Point& a, const geom::Point& b, double bulge) const;

    // The model space's entity list, rewound; null after errors 7 to 9.
    OdtEntityList* OpenModelSpace();
    // Reports an ELLIPSE that does not lie in the drawing plane (its z is then ignored).
    static void CheckFlatEllipse(const OdtEllipseData& ellipse);
    // The warning of a block reference that is skipped, once for each INSERT entity.
    void WarnInsert(const OdtEntityHeader& header, const std::string& reason);
    // Takes the work of a block reference from the layer walk's allowance; false, with a warning
    // the first time, when the allowance is used up.
    bool TakeInsertWork(std::uint64_t work);

    // `text` with its "%s" replaced by the file name, character for character.
    std::string WithFileName(const char* text) const;

    // Records the kit fills during the model-space walk and the layer listing.
    std::unique_ptr<OdtEntityHeader> m_EntityHeader;
    std::unique_ptr<OdtEntityData> m_EntityData;
    std::unique_ptr<OdtLayer> m_Layer;
    OdtDrawing* m_Drawing = nullptr; // stays with the kit, which has no closing
    std::optional<std::string> m_FileName;
    std::vector<AString> m_Warnings;
    double m_SizeTolerance; // below it a feature counts as empty
    double m_SizeToleranceSquared;
    bool m_JoinPaths = false;
    bool m_ClosePolylines = false;
    bool m_MinFeature = false;
    double m_MinFeatureSize = 0;
    double m_MinFeatureSizeSquared = 0;
    bool m_Rounding = false;
    std::int16_t m_Decimals = 4;
    double m_Scale = 10000; // 10 to the power of the decimals
    bool m_KitStarted = false;
    bool m_Loaded = false;
    double m_ExtMin[3] = {0, 0, 0};
    double m_ExtMax[3] = {0, 0, 0};
    std::int16_t m_InsUnits = 1;
    std::int16_t m_DwgCodePage = 12;
    int m_EndStyle = 0;
    int m_JoinStyle = 0;
    double m_FilletRadius = 0;
    int m_ErrorCode = k_NoError;
    std::string m_ErrorText;
    std::uint64_t m_NextOrdinal = 0;      // the creation ordinal of the next recorded object
    std::vector<OdtHandle> m_InsertChain; // the blocks being walked, outermost first
    std::uint64_t m_InsertWork = 0;       // entities read and placed by this layer's references
    bool m_InsertWorkExhausted = false;
    std::unordered_set<OdtHandle> m_WarnedInserts;
    // The vertices of the polyline being converted, kept from polyline to polyline so that
    // each does not allocate its list afresh.
    mutable DrawingVertexList m_Vertices;
    // The union of each block's entity boxes, measured once per extents walk.
    std::unordered_map<OdtHandle, geom::Box> m_BlockBoxes;
};
