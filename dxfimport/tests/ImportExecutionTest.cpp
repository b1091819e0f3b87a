// The import's execution: clean-up switches, missing layers, the hand-over of converted objects
// scaled to the host's units, routing by layer mapping, and the view box.
#include "EzdxfDrawing.h"
#include "FakeHost.h"
#include "dxfimport/AcadModel.h"
#include "dxfimport/DXFToKestrum.h"
#include "dxfimport/DXFToKestrumIds.h"
#include "dxfimport/IDXFToKestrumFactory.h"
#include "dxfimport/LayerSelectionInfo.h"
#include "ksframe/OrvaneCommand.h"
#include "math/geometry/GeomObjects.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The square lies up and to the right of its corner: Square(10, 20, 5) runs from (10, 20) to (15,
// 25).
geom::Polygon Square(double x, double y, double side)
{
    return geom::Polygon(geom::Box::FromCorners(x, y, x + side, y + side), geom::Unit(0));
}

// The two widths are separate arguments because a vertex carries one for the start and one for the
// end of its segment. Members not set here keep what StyledVertex gives them by default.
StyledVertex Vertex(double x, double y, double startWidth, double endWidth)
{
    StyledVertex v;
    v.mVertex = geom::Point(x, y);
    v.mStartWidth = startWidth;
    v.mEndWidth = endWidth;
    return v;
}

// The source name doubles as the display name, so a test that needs the two to differ has to build
// its LayerSelectionInfo directly, as the routing test does.
LayerSelectionInfo Mapping(const char* source, bool import, const char* dest, int type = 0)
{
    return LayerSelectionInfo(AString(source), AString(source), import, AString(dest), type, true);
}

// Drives a real translator against fake host objects and then reads what the fakes recorded. SetUp
// makes the translator, Open gives it a drawing, Execute runs the import, and m_Target holds the
// created layers, added shapes, zooms and the order of events. GoogleTest builds a new fixture for
// each test, so no record carries over from one test to the next.
class ImportExecutionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The translator is obtained through the library's factory entry point, as a client of the
        // interface would get it, and not by calling its constructor.
        auto* factory =
            static_cast<IDXFToKestrumFactory*>(DllGetFactoryInterface(IID_IDXFToKestrumFactory));
        ASSERT_NE(nullptr, factory);
        // The cast to the concrete class gives the tests GetModel, GetCommand and EmitShapes. The
        // unique_ptr takes over ownership of the raw pointer.
        m_Translator.reset(static_cast<DXFToKestrum*>(
            factory->CreateTranslator(&m_Editor, &m_Target, &m_Context)));
        // The factory reference is given back as soon as the translator exists; the tests go on
        // using the translator without it.
        factory->Release();
    }

    // ASSERT_EQ leaves just this helper, so after a failed open the calling test runs on with the
    // failure recorded.
    void Open(const char* fixture)
    {
        const std::string path = std::string(KS_TEST_DATA_DIR) + "/" + fixture;
        ASSERT_EQ(0, m_Translator->OpenDrawing(&m_Context.m_Project, &m_Design,
                                               LongFileName(AString(path))));
    }

    // Runs the import with plain settings: closing polylines off, joining paths on, minimum
    // feature size and rounding off. The size 0.0 and the 4 decimals are passed along with their
    // switches off. Tests about the switches call ExecuteImport themselves.
    int Execute(const LayerSelectionMap& layers, double unitFactor = 1.0)
    {
        return m_Translator->ExecuteImport(&m_Command, layers, unitFactor, false, true, true, false,
                                           0.0, false, 4);
    }

    // The order of these members matters. m_Context takes the address of m_Application, so it
    // comes after it. m_Translator comes last and is therefore destroyed first, while the context,
    // target, editor, design and command it was given still exist.
    kstest::FakeApplication m_Application;
    kstest::FakeContext m_Context{&m_Application};
    kstest::FakeTarget m_Target;
    kstest::FakeEditor m_Editor;
    kstest::FakeDesign m_Design;
    InitialReadCommand m_Command;
    std::unique_ptr<DXFToKestrum> m_Translator;
};

// The expected numbers follow from three steps: grow the layer box by a quarter of its size at
// each side, unite it with the earlier view, and lay a square with the union's larger side around
// the layer's centre. For the first case, x from 10 to 14 grows to 9 to 15, the union with the
// origin is 15 wide, and 7.5 either side of (12, 1) gives 4.5 to 19.5 and -6.5 to 8.5.
TEST(ViewBoxTest, GrownSquaredAndCentredOnTheLastLayer)
{
    struct Case
    {
        const char* m_Name;
        ImportViewBox m_View;
        geom::Box m_Layer;
        ImportViewBox m_Expected;
    };
    // An empty initialiser for the view stands for the start of an import, when the view is still
    // the origin. In the third case the grown layer ends at x = 105, so the side is 105 and the
    // square runs 52.5 either side of (102, 2).
    const Case cases[] = {
        // The first layer's union takes in the origin.
        {"first_layer_with_the_origin",
         {},
         geom::Box::FromCorners(10, 0, 14, 2),
         {4.5, -6.5, 19.5, 8.5}},
        // Taller than wide: the height decides the side.
        {"tall_layer", {}, geom::Box::FromCorners(-1, -4, 1, 4), {-6, -6, 6, 6}},
        // A later layer far off: the square covers the union's larger side but is centred on
        // the new layer, so it need not hold the earlier view.
        {"centred_on_the_last",
         {0, 0, 10, 10},
         geom::Box::FromCorners(100, 0, 104, 4),
         {49.5, -50.5, 154.5, 54.5}},
        // A point-sized layer grows by nothing.
        {"point_layer", {}, geom::Box(geom::Point(3, 4)), {1, 2, 5, 6}},
    };
    for (const Case& c : cases)
    {
        // Exact comparison works here because the inputs, the quarters and the halves are all
        // exact in binary floating point.
        const ImportViewBox v = GrowViewBox_G(c.m_View, c.m_Layer);
        EXPECT_EQ(c.m_Expected.m_XMin, v.m_XMin) << c.m_Name;
        EXPECT_EQ(c.m_Expected.m_YMin, v.m_YMin) << c.m_Name;
        EXPECT_EQ(c.m_Expected.m_XMax, v.m_XMax) << c.m_Name;
        EXPECT_EQ(c.m_Expected.m_YMax, v.m_YMax) << c.m_Name;
    }
}

// The map is not empty: it holds one record whose import flag is off, so the test shows that an
// excluded layer counts as no layer at all.
TEST_F(ImportExecutionTest, NoIncludedLayerZoomsToTheOrigin)
{
    Open("layers_100x40.dxf");
    LayerSelectionMap layers;
    layers.emplace(AString("Copper"), Mapping("Copper", false, "Copper"));
    EXPECT_EQ(0, Execute(layers));
    EXPECT_TRUE(m_Target.m_Created.empty());
    EXPECT_TRUE(m_Target.m_Added.empty());
    EXPECT_EQ((std::vector<std::string>{"zoom"}), m_Target.m_Events);
    // With no shapes the view stays at its starting zeros, yet the host is still told to zoom
    // once.
    EXPECT_EQ((std::vector<std::vector<double>>{{0, 0, 0, 0, 1}}), m_Target.m_Zooms);
    // The translator still reports the command after ExecuteImport has returned.
    EXPECT_EQ(&m_Command, m_Translator->GetCommand());
}

// Four records lead to two new layers: "Existing" is already in the host and "Skipped" is not
// included.
TEST_F(ImportExecutionTest, MissingLayersAreCreatedInKeyOrderWithTheNextStylesAndColours)
{
    Open("layers_100x40.dxf");
    kstest::FakeMaterial gold;
    gold.m_Name = AString("gold");
    m_Target.m_Layers.m_Names = {AString("Top"), AString("Existing")};
    m_Target.m_Layers.FindLayer(AString("Top"));
    // The material is stored as a pointer to the local object, so gold has to live until the
    // import has run.
    m_Target.m_Layers.m_Layers[AString("Top")].m_Material = &gold;
    LayerSelectionMap layers;
    // "b" goes in before "A" on purpose, so creation in order of insertion would fail the checks
    // below.
    layers.emplace(AString("b"), Mapping("b", true, "Second", 3));
    layers.emplace(AString("A"), Mapping("A", true, "First", 14));
    layers.emplace(AString("c"), Mapping("c", true, "Existing"));
    layers.emplace(AString("d"), Mapping("d", false, "Skipped"));
    EXPECT_EQ(0, Execute(layers));

    // A fatal assertion, because the next lines index both entries.
    ASSERT_EQ(2u, m_Target.m_Created.size());
    const kstest::CreatedLayer& first = m_Target.m_Created[0];
    const kstest::CreatedLayer& second = m_Target.m_Created[1];
    EXPECT_EQ(AString("First"), first.m_Name) << "key order: A before b";
    EXPECT_EQ(14, first.m_LayerType);
    EXPECT_EQ(AString("Second"), second.m_Name);
    EXPECT_EQ(3, second.m_LayerType);
    for (const kstest::CreatedLayer& made : m_Target.m_Created)
    {
        EXPECT_EQ(&m_Command, made.m_Command);
        EXPECT_EQ(AString("gold"), made.m_Material) << "the material of the host's Top";
        EXPECT_EQ(0.0, made.m_Thickness.GetValue());
        EXPECT_EQ(36, made.m_Thickness.GetUnitType());
        EXPECT_EQ(36, made.m_Elevation.GetUnitType());
        EXPECT_EQ(1, made.m_Visible);
        EXPECT_EQ(1, made.m_Selectable);
    }
    // Successive entries of the process-wide pickers.
    int entry = 0;
    while (static_cast<int>(GetNextLayerColor_G(entry)) != first.m_Colour && entry < 20)
        ++entry;
    ASSERT_LT(entry, 20);
    EXPECT_EQ(static_cast<int>(GetNextLayerColor_G(entry + 1)), second.m_Colour);
    // Styles run 4, 2, 3, ..., 20, 4 (for the counter's 0), 4, 2, ...
    const auto follows = [](int style, int next)
    {
        return style == 20  ? next == 4
               : style == 4 ? next == 5 || next == 2 || next == 4
                            : next == style + 1;
    };
    EXPECT_TRUE(follows(first.m_Style, second.m_Style))
        << first.m_Style << " then " << second.m_Style;
    // Just the ends of the event list are fixed: layers are made before anything else and the zoom
    // comes last.
    EXPECT_EQ("layer", m_Target.m_Events.front());
    EXPECT_EQ("zoom", m_Target.m_Events.back());
}

// The request still reaches the host, hence the "layer" event, but no layer exists afterwards. The
// import then adds no shape, leaves the view at zero and still returns 0.
TEST_F(ImportExecutionTest, ALayerTheHostDidNotCreateIsSkippedWithoutAMessage)
{
    Open("layers_100x40.dxf");
    m_Target.m_CreatesLayers = false;
    LayerSelectionMap layers;
    layers.emplace(AString("Copper"), Mapping("Copper", true, "Refused"));
    EXPECT_EQ(0, Execute(layers));
    EXPECT_EQ((std::vector<std::string>{"layer", "zoom"}), m_Target.m_Events);
    EXPECT_TRUE(m_Application.m_Messages.m_Posted.empty());
    EXPECT_EQ((std::vector<std::vector<double>>{{0, 0, 0, 0, 1}}), m_Target.m_Zooms);
}

// The host does have a Top here. Finding the layer is not enough: without a material on it the new
// layer falls back to copper.
TEST_F(ImportExecutionTest, WithoutTopTheMaterialIsCopper)
{
    Open("layers_100x40.dxf");
    m_Target.m_Layers.m_Names = {AString("Top")}; // a Top without material
    LayerSelectionMap layers;
    layers.emplace(AString("a"), Mapping("a", true, "New"));
    Execute(layers);
    ASSERT_EQ(1u, m_Target.m_Created.size());
    EXPECT_EQ(AString("copper"), m_Target.m_Created[0].m_Material);
}

// The four runs share one drawing object, so each run's checks also depend on what the runs before
// it left there.
TEST_F(ImportExecutionTest, CleanUpSwitchesFollowTheChoices)
{
    Open("layers_100x40.dxf");
    AcadModel& model = *m_Translator->GetModel();
    // An empty selection keeps layers and shapes out of the test; the switches are set even when
    // nothing is imported.
    const LayerSelectionMap none;
    // After the unit factor come close polylines, a flag this test does not check, join paths, the
    // minimum feature size with its value, and rounding with its decimals.
    m_Translator->ExecuteImport(&m_Command, none, 1.0, true, true, false, true, 0.25, true, 6);
    EXPECT_TRUE(model.IsClosePolylinesEnabled());
    EXPECT_FALSE(model.IsJoinPathsEnabled());
    EXPECT_TRUE(model.IsMinFeatureSizeEnabled());
    EXPECT_EQ(0.25, model.GetMinFeatureSize());
    EXPECT_TRUE(model.IsRoundingEnabled());
    EXPECT_EQ(6, model.GetRoundingDecimals());
    // Refused values leave the sizes as they were, and the switches are still set.
    m_Translator->ExecuteImport(&m_Command, none, 1.0, false, false, true, true, -1.0, true, -2);
    EXPECT_FALSE(model.IsClosePolylinesEnabled());
    EXPECT_TRUE(model.IsJoinPathsEnabled());
    EXPECT_TRUE(model.IsMinFeatureSizeEnabled());
    EXPECT_EQ(0.25, model.GetMinFeatureSize());
    EXPECT_EQ(6, model.GetRoundingDecimals());
    // A count the drawing object's type cannot hold does not wrap round into an accepted one.
    m_Translator->ExecuteImport(&m_Command, none, 1.0, false, false, true, true, -1.0, true, 70000);
    EXPECT_EQ(6, model.GetRoundingDecimals());
    // Here the size and the count are acceptable but their switches are off, and the checks are on
    // the switches alone.
    m_Translator->ExecuteImport(&m_Command, none, 1.0, false, false, true, false, 1.0, false, 2);
    EXPECT_FALSE(model.IsMinFeatureSizeEnabled());
    EXPECT_FALSE(model.IsRoundingEnabled());
}

// Objects of one converted layer as the conversion leaves them, owned by the test.
class EmitShapesTest : public ImportExecutionTest
{
protected:
    // Files an object under one key in both maps, so EmitShapes can find its width and its layer
    // name. The key joins a running index, 0 for the first object, with the object's address.
    geom::BaseGeom* Keep(std::unique_ptr<geom::BaseGeom> object, double width, const char* layer)
    {
        // The key has to be made before the move: afterwards the argument is null and the size has
        // gone up by one. The address stays good when the vector grows, because only the owning
        // pointers move.
        const ConvertedObject kept{m_Objects.size(), object.get()};
        m_Objects.push_back(std::move(object));
        m_Widths[kept] = width;
        m_LayerNames[kept] = AString(layer);
        return kept.m_Object;
    }

    std::vector<std::unique_ptr<geom::BaseGeom>> m_Objects;
    ObjectWidthMap m_Widths;
    ObjectLayerMap m_LayerNames;
};

TEST_F(EmitShapesTest, ObjectsReachTheirLayersScaledByTheUnitFactor)
{
    // Drawn in millimetres: a closed polyline of width 0.2 (a polygon), a wide open polyline,
    // a circle on the unnamed layer, and objects of an unmapped layer and of a mapping whose
    // host layer is missing.
    Keep(std::make_unique<geom::PolygonObject>(Square(10, 20, 5)), 0.2, "Copper");
    // A path carries its widths in its vertices, so the width map gets 0 for it.
    auto path = std::make_unique<geom::PathObject>();
    path->AddVertex(Vertex(0, 0, 0.2, 0.2));
    path->AddVertex(Vertex(30, 0, 0.2, 0.2));
    Keep(std::move(path), 0, "Copper");
    Keep(std::make_unique<geom::CircleObject>(geom::Circle(geom::Point(-4, 2), geom::Unit(1))), 0,
         "");
    // The two objects to be left out lie far from the others. Had one of them entered the layer
    // box, its maximum would be near 0.1 instead of 0.0301.
    Keep(std::make_unique<geom::CircleObject>(geom::Circle(geom::Point(99, 99), geom::Unit(1))), 0,
         "Unmapped");
    Keep(std::make_unique<geom::CircleObject>(geom::Circle(geom::Point(98, 98), geom::Unit(1))), 0,
         "Lost");
    LayerSelectionMap selection;
    // Routed by source name: the keys and display names are another matter.
    selection.emplace(AString("Kupfer"), LayerSelectionInfo(AString("Copper"), AString("Kupfer"),
                                                            true, AString("Signal 1"), 0, true));
    selection.emplace(AString("Zero"), Mapping("0", true, "Base"));
    selection.emplace(AString("Lost"), Mapping("Lost", true, "Gone"));
    m_Target.m_Layers.m_Names = {AString("Signal 1"), AString("Base")};
    // The box starts out huge, so the check further down passes only if EmitShapes replaces it
    // instead of extending it.
    geom::Box layerBox = geom::Box::FromCorners(-1e9, -1e9, 1e9, 1e9);

    const std::vector<geom::Box> boxesBefore = {m_Objects[0]->GetBBox(), m_Objects[1]->GetBBox()};
    // The result is true even though two of the five objects have no layer to go to.
    EXPECT_TRUE(m_Translator->EmitShapes(m_Widths, 0.001, layerBox, m_LayerNames, selection,
                                         &m_Target.m_Layers));

    ASSERT_EQ(3u, m_Target.m_Added.size());
    // Looking shapes up by kind keeps the test free of the order in which they were added. Three
    // shapes and three kinds found by at() mean one shape of each kind.
    std::map<int, const kstest::AddedShape*> byKind;
    for (const kstest::AddedShape& added : m_Target.m_Added)
    {
        byKind[added.m_Kind] = &added;
        EXPECT_EQ(nullptr, added.m_Command) << "the command of the running import only";
    }
    const kstest::AddedShape& polygon = *byKind.at(geom::k_PolygonGeomType);
    EXPECT_EQ(AString("Signal 1"), polygon.m_Layer);
    EXPECT_DOUBLE_EQ(0.0002, polygon.m_Width);
    EXPECT_TRUE(polygon.m_Box.IsEqualTo(geom::Box::FromCorners(0.01, 0.02, 0.015, 0.025), 1e-15));
    // Areas scale with the square of the factor: 25 square millimetres become 25e-6 square metres.
    EXPECT_NEAR(25e-6, polygon.m_Area, 1e-18);
    const kstest::AddedShape& trace = *byKind.at(geom::k_PathGeomType);
    EXPECT_EQ(AString("Signal 1"), trace.m_Layer);
    // The path's own width stays 0, and its 0.2 arrives as 0.0002 at both ends of each vertex.
    EXPECT_EQ(0.0, trace.m_Width);
    ASSERT_EQ(2u, trace.m_Vertices.size());
    for (const StyledVertex& v : trace.m_Vertices)
    {
        EXPECT_DOUBLE_EQ(0.0002, v.mStartWidth);
        EXPECT_DOUBLE_EQ(0.0002, v.mEndWidth);
    }
    EXPECT_DOUBLE_EQ(0.03, trace.m_Vertices[1].mVertex.GetX());
    const kstest::AddedShape& circle = *byKind.at(geom::k_CircleGeomType);
    EXPECT_EQ(AString("Base"), circle.m_Layer) << "an unnamed layer is layer 0";
    EXPECT_DOUBLE_EQ(0.001, circle.m_Radius);
    EXPECT_EQ(0.0, circle.m_Width);

    // The layer box: the scaled circle, square and trace (its width counted at its ends too),
    // nothing of the objects left out.
    EXPECT_TRUE(layerBox.IsEqualTo(geom::Box::FromCorners(-0.005, -0.0001, 0.0301, 0.025), 1e-12))
        << layerBox.GetMin().GetX() << " " << layerBox.GetMin().GetY() << " "
        << layerBox.GetMax().GetX() << " " << layerBox.GetMax().GetY();
    // The objects themselves are not changed.
    EXPECT_EQ(boxesBefore[0], m_Objects[0]->GetBBox());
    EXPECT_EQ(boxesBefore[1], m_Objects[1]->GetBBox());
}
// Runs the whole way from a drawing file to the host, with the batch entry in place of a layer
// map.
TEST_F(ImportExecutionTest, MillimetresReachTheHostInMetresAndWarningsFollowTheShapes)
{
    if (!dxftest::EzdxfDrawing::Available())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    // The regions stand before and after the polylines, so messages posted as the entities are met
    // would mix with the shapes. The circle on "Other" is there to be left out.
    const dxftest::EzdxfDrawing drawing(R"(
msp.add_region(dxfattribs={'layer': 'Copper'})
msp.add_lwpolyline([(0, 0), (10, 0), (10, 5)], dxfattribs={'layer': 'Copper', 'const_width': 0.2})
msp.add_lwpolyline([(20, 0), (30, 0), (30, 5), (20, 5)], close=True,
                   dxfattribs={'layer': 'Copper', 'const_width': 0.2})
msp.add_region(dxfattribs={'layer': 'Copper'})
msp.add_circle((0, 0), 1, dxfattribs={'layer': 'Other'})
)");
    ASSERT_TRUE(drawing.IsWritten());
    ASSERT_EQ(0, m_Translator->OpenDrawing(&m_Context.m_Project, &m_Design,
                                           LongFileName(AString(drawing.Path()))));
    // Messages and host calls now go into one list, which is what makes their order comparable.
    // This has to be set before the import starts.
    m_Application.m_Messages.m_Events = &m_Target.m_Events;
    // The batch entry: Copper only, closed wide polylines filled.
    EXPECT_EQ(0, m_Translator->ImportLayers(&m_Command, {AString("Copper")}, 0.001, true, true,
                                            true, false, 0.0, false, 4));

    EXPECT_EQ((std::vector<std::string>{"layer", "shape", "shape", "message", "message", "zoom"}),
              m_Target.m_Events);
    ASSERT_EQ(1u, m_Target.m_Created.size());
    EXPECT_EQ(AString("Copper"), m_Target.m_Created[0].m_Name);
    EXPECT_EQ(0, m_Target.m_Created[0].m_LayerType) << "signal";
    ASSERT_EQ(2u, m_Target.m_Added.size());
    std::map<int, const kstest::AddedShape*> byKind;
    for (const kstest::AddedShape& added : m_Target.m_Added)
    {
        byKind[added.m_Kind] = &added;
        EXPECT_EQ(&m_Command, added.m_Command);
        EXPECT_EQ(AString("Copper"), added.m_Layer);
    }
    // The open polyline stays a path with its three vertices, while the closed one becomes a
    // polygon of 10 by 5, that is 50e-6 square metres.
    const kstest::AddedShape& trace = *byKind.at(geom::k_PathGeomType);
    ASSERT_EQ(3u, trace.m_Vertices.size());
    for (const StyledVertex& v : trace.m_Vertices)
    {
        EXPECT_DOUBLE_EQ(0.0002, v.mStartWidth);
        EXPECT_DOUBLE_EQ(0.0002, v.mEndWidth);
    }
    const kstest::AddedShape& filled = *byKind.at(geom::k_PolygonGeomType);
    EXPECT_DOUBLE_EQ(0.0002, filled.m_Width);
    EXPECT_NEAR(50e-6, filled.m_Area, 1e-15);
    ASSERT_EQ(2u, m_Application.m_Messages.m_Posted.size());
    for (const kstest::PostedMessage& posted : m_Application.m_Messages.m_Posted)
        EXPECT_EQ(k_DXFMessageId, posted.m_Id);
    // The layer's box (the trace with its width, the filled rectangle) grown and squared.
    const geom::Box box = geom::Box::FromCorners(-0.0001, -0.0001, 0.03, 0.0051);
    // The expected view comes from GrowViewBox_G itself, whose numbers are checked in ViewBoxTest,
    // so this test checks the box it is given. The comparison has no tolerance.
    const ImportViewBox view = GrowViewBox_G(ImportViewBox(), box);
    ASSERT_EQ(1u, m_Target.m_Zooms.size());
    EXPECT_EQ((std::vector<double>{view.m_XMin, view.m_YMin, view.m_XMax, view.m_YMax, 1}),
              m_Target.m_Zooms[0]);
}
} // namespace
