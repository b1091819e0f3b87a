// The host's design as plug-ins fill it through the import target, and its JSON and SVG forms.
#include "DesignJson.h"
#include "DesignSvg.h"
#include "ImportTarget.h"
#include "kscore/testing/TempFolder.h"
#include "ksframe/OrvaneCommand.h"
#include "math/geometry/Arc.h"
#include "math/geometry/Circle.h"
#include "math/geometry/Polygon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
namespace fs = std::filesystem;
using kestrum::Design;
using kestrum::ImportTarget;
using nlohmann::ordered_json;

geom::Polygon Polygon(const std::vector<geom::Arc>& arcs)
{
    return geom::Polygon(arcs, false);
}

geom::Arc Edge(double x1, double y1, double x2, double y2, double height = 0)
{
    return geom::Arc(geom::Segment(geom::Point(x1, y1), geom::Point(x2, y2)), geom::Unit(height));
}

StyledVertex Vertex(double x, double y, double height, double startWidth, double endWidth)
{
    StyledVertex v;
    v.mVertex = geom::Point(x, y);
    v.mChordHeight = geom::Unit(height);
    v.mStartWidth = startWidth;
    v.mEndWidth = endWidth;
    v.mJoinStyle = 1;
    v.mCapStyle = 2;
    v.mFilletRadius = 0.25;
    return v;
}

void CreateLayer(ImportTarget& target, IOrvaneCommand* command, const char* name, int type,
                 const char* material, int style, int colour)
{
    target.CreateLayer(command, AString(name), type, AString(material), Value(0.0, 36),
                       Value(0.0, 36), 1, style, colour, 1);
}

class NoLayer : public IDXFImportLayer
{
public:
    int GetLayerType() override { return 0; }
    IDXFMaterial* GetMaterial() override { return nullptr; }
};

TEST(DesignTest, TargetKeepsLayersShapesAndViewAsReceived)
{
    Design design;
    ImportTarget target(design);
    InitialReadCommand command;
    std::vector<std::pair<IOrvaneCommand*, std::size_t>> changes; // command, change kind
    design.SetObserver([&changes](IOrvaneCommand* by, const kestrum::DesignChange& change)
                       { changes.emplace_back(by, change.index()); });

    CreateLayer(target, &command, "Top", 3, "gold", 5, 0x0000FF);
    CreateLayer(target, &command, "Top", 0, "copper", 2, 0x00FF00); // taken: left as it is
    CreateLayer(target, &command, "Bare", 21, "", 4, 0x7F7F7F);
    IDXFImportLayers* layers = target.GetLayers();
    IDXFImportLayer* top = layers->FindLayer(AString("Top"));
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(nullptr, layers->FindLayer(AString("top"))) << "names match case for case";
    EXPECT_EQ(3, top->GetLayerType());
    ASSERT_NE(nullptr, top->GetMaterial());
    AString material;
    top->GetMaterial()->GetName(material, 0);
    EXPECT_EQ(AString("gold"), material);
    EXPECT_EQ(nullptr, layers->FindLayer(AString("Bare"))->GetMaterial());

    // A square with its top edge bulging up, a circle, a tapered path in metres.
    target.AddPolyArcShape(Polygon({Edge(0, 0, 0.002, 0), Edge(0.002, 0, 0.002, 0.002),
                                    Edge(0.002, 0.002, 0, 0.002, 0.0005), Edge(0, 0.002, 0, 0)}),
                           0.0002, top, &command, AString());
    target.AddCircle(geom::Circle(geom::Point(0.01, -0.02), geom::Unit(0.003)), 0.0, top, &command,
                     AString("pad"));
    target.AddPath(0.0, top,
                   {Vertex(0, 0, 0, 0.0002, 0.0002), Vertex(0.004, 0, -0.001, 0.0003, 0.0002)},
                   &command, AString());
    NoLayer stranger;
    target.AddCircle(geom::Circle(geom::Point(0, 0), geom::Unit(1)), 0.0, &stranger, &command,
                     AString());
    target.ZoomToBox(-1, -2, 3, 4, 1);

    const ordered_json expected = ordered_json::parse(R"({
      "units": "meters",
      "layers": [
        {"name": "Top", "type": "ground", "colour": "#FF0000", "style": 5, "material": "gold",
         "shapes": [
          {"kind": "polygon", "width": 0.0002, "outline": [
            {"start": [0.0, 0.0], "end": [0.002, 0.0], "height": 0.0},
            {"start": [0.002, 0.0], "end": [0.002, 0.002], "height": 0.0},
            {"start": [0.002, 0.002], "end": [0.0, 0.002], "height": 0.0005},
            {"start": [0.0, 0.002], "end": [0.0, 0.0], "height": 0.0}]},
          {"kind": "circle", "center": [0.01, -0.02], "radius": 0.003, "width": 0.0,
           "name": "pad"},
          {"kind": "path", "width": 0.0, "vertices": [
            {"point": [0.0, 0.0], "height": 0.0, "start_width": 0.0002, "end_width": 0.0002,
             "join": 1, "cap": 2, "fillet_radius": 0.25},
            {"point": [0.004, 0.0], "height": -0.001, "start_width": 0.0003, "end_width": 0.0002,
             "join": 1, "cap": 2, "fillet_radius": 0.25}]}]},
        {"name": "Bare", "type": "generic", "colour": "#7F7F7F", "style": 4, "material": null,
         "shapes": []}],
      "view": {"xmin": -1.0, "ymin": -2.0, "xmax": 3.0, "ymax": 4.0}})");
    const ordered_json written = kestrum::DesignToJson_G(design);
    // The polygon may start its outline at another corner: compare it as a ring.
    ordered_json outline = written["layers"][0]["shapes"][0]["outline"];
    ASSERT_EQ(4u, outline.size()) << written.dump(1);
    while (outline[0]["start"] != ordered_json::parse("[0.0, 0.0]"))
    {
        outline.push_back(outline[0]);
        outline.erase(0);
    }
    ordered_json ring = written;
    ring["layers"][0]["shapes"][0]["outline"] = outline;
    EXPECT_EQ(expected.dump(1), ring.dump(1));
    // The file holds the same, written shape by shape.
    kstest::TempFolder folder{"kestrum_design"};
    const std::string file = (folder / "design.json").string();
    ASSERT_TRUE(kestrum::WriteDesignJson_G(design, file));
    std::ifstream in(file);
    EXPECT_EQ(written, ordered_json::parse(in));

    // Two layers (the taken name made none), three shapes (the stranger's was dropped), a view.
    const std::vector<std::pair<IOrvaneCommand*, std::size_t>> kinds = {
        {&command, 0}, {&command, 0}, {&command, 1}, {&command, 1}, {&command, 1}, {nullptr, 2}};
    EXPECT_EQ(kinds, changes);
}

class PictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::system("rsvg-convert --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    }

    // The colours "R G B A" of the pixels at the points, of the picture rendered at a fifth of
    // its size (the picture's pixels given; the decoding is quicker).
    std::vector<std::string> Render(const Design& design, const std::vector<int>& pixels)
    {
        const fs::path svg = m_Folder / "design.svg";
        const fs::path png = m_Folder / "design.png";
        const fs::path out = m_Folder / "pixels.txt";
        EXPECT_TRUE(kestrum::WriteDesignSvg_G(design, svg.string()));
        std::string command = "rsvg-convert -z 0.2 -f png -o " + png.string() + " " + svg.string() +
                              " && /usr/bin/python3 " + KS_TEST_DATA_DIR + "/../png_pixel.py " +
                              png.string();
        for (const int p : pixels)
            command += " " + std::to_string(p / 5);
        EXPECT_EQ(0, std::system((command + " > " + out.string()).c_str()));
        std::vector<std::string> colours;
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);)
            colours.push_back(line);
        return colours;
    }

    kstest::TempFolder m_Folder{"kestrum_picture"};
};

TEST_F(PictureTest, LayersPaintTheirColoursWithYUp)
{
    Design design;
    ImportTarget target(design);
    CreateLayer(target, nullptr, "Red", 0, "copper", 4, 0x0000FF);
    CreateLayer(target, nullptr, "Green", 0, "copper", 4, 0x00FF00);
    CreateLayer(target, nullptr, "Blue", 0, "copper", 4, 0xFF0000);
    IDXFImportLayers* layers = target.GetLayers();
    // A square in the upper left quarter of the view (0, 0) to (2, 2).
    target.AddPolyArcShape(
        Polygon({Edge(0, 1, 1, 1), Edge(1, 1, 1, 2), Edge(1, 2, 0, 2), Edge(0, 2, 0, 1)}), 0.0,
        layers->FindLayer(AString("Red")), nullptr, AString());
    // The half disc above the chord (1.1, 0.2) to (1.9, 0.2): the arc back turns
    // counter-clockwise.
    target.AddPolyArcShape(Polygon({Edge(1.1, 0.2, 1.9, 0.2), Edge(1.9, 0.2, 1.1, 0.2, -0.4)}), 0.0,
                           layers->FindLayer(AString("Green")), nullptr, AString());
    // A trace 0.1 wide along y = 0.9.
    target.AddPath(0.0, layers->FindLayer(AString("Blue")),
                   {Vertex(0.2, 0.9, 0, 0.1, 0.1), Vertex(0.8, 0.9, 0, 0.1, 0.1)}, nullptr,
                   AString());
    target.ZoomToBox(0, 0, 2, 2, 1);

    // The picture is 1000 pixels square: 500 pixels per unit, row 0 at y = 2.
    const std::vector<std::string> colours =
        Render(design, {250, 250, 250, 750, 750, 750, 750, 950, 250, 550, 250, 600});
    const std::vector<std::string> expected = {
        "255 0 0 255",     // inside the square
        "255 255 255 255", // below it: background
        "0 255 0 255",     // inside the half disc
        "255 255 255 255", // below its chord
        "0 0 255 255",     // on the trace
        "255 255 255 255", // beside it, 0.1 from its axis
    };
    EXPECT_EQ(expected, colours);
}

TEST_F(PictureTest, AnEmptyDesignFramesTheUnitSquare)
{
    Design design;
    EXPECT_EQ(std::vector<std::string>{"255 255 255 255"}, Render(design, {500, 500}));
}
} // namespace
