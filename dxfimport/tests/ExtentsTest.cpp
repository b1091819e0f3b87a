// Drawing extents: drawings whose header extents form no box (ezdxf writes none) measure their
// model space, and the size tolerance follows from what was measured.
#include "EzdxfDrawing.h"

#include <algorithm>

using namespace dxftest;

namespace
{
// One drawing and the box expected of it. A box printed by the body takes precedence over m_Box.
struct ExtentsCase
{
    const char* m_Name;
    const char* m_Body; // may print the expected box itself: x0 y0 x1 y1
    double m_Box[4];    // when it prints nothing; x1 < x0: nothing measurable
};

// The box ezdxf's transforms give the corners of the block's box in every array cell.
constexpr const char* k_InsertBox = R"(
def insert_box(insert, corners):
    placed = [cell.matrix44().transform(Vec3(x, y))
              for cell in insert.multi_insert() for x, y in corners]
    print(min(p.x for p in placed), min(p.y for p in placed),
          max(p.x for p in placed), max(p.y for p in placed))
)";

TEST(ExtentsTest, InvalidHeaderExtentsAreMeasured)
{
    SKIP_WITHOUT_EZDXF();
    // Polyline vertices grow by their own larger width, in full on each side: widths 1 and 3 at x
    // = 0 and x = 10 give -3 to 13, while the lwpolyline's second vertex has no width and stays at
    // 4. The arc counts as its whole circle. In the nested case the block spans 0 to 3.5 by -0.5
    // to 1, and taking off the base point (1, 1) gives the corners -1 to 2.5 by -1.5 to 0.
    const ExtentsCase cases[] = {
        {"arc_whole_circle", "msp.add_arc((0, 0), 2, 30, 60)", {-2, -2, 2, 2}},
        {"polyline_widths",
         "msp.add_polyline2d([(0, 0, 1, 3, 0), (10, 0, 1, 3, 0)], format='xyseb')",
         {-3, -3, 13, 3}},
        {"lwpolyline_widths",
         "msp.add_lwpolyline([(0, 0, 0.5, 1, 0), (4, 0)], format='xyseb')",
         {-1, -1, 4, 1}},
        {"mirrored_circle",
         "msp.add_circle((3, 0), 1, dxfattribs={'extrusion': (0, 0, -1)})",
         {-4, -1, -2, 1}},
        {"polyline_without_vertices_last",
         "msp.add_line((0, 0), (2, 1))\nmsp.add_polyline2d([])",
         {0, 0, 2, 1}},
        {"text_only", "msp.add_text('hello')", {1, 0, 0, 0}},
        {"insert_scaled",
         R"(
b = doc.blocks.new('B')
b.add_line((0, 0), (1, 1))
msp.add_blockref('B', (5, 5), dxfattribs={'xscale': 2, 'yscale': 2}))",
         {5, 5, 7, 7}},
        {"insert_array_turned_mirrored_nested",
         R"(
b = doc.blocks.new('B', base_point=(1, 1))
b.add_line((0, 0), (1, 1))
b.add_circle((3, 0), 0.5)
n = doc.blocks.new('N')
n.add_blockref('B', (0, 0))
insert_box(msp.add_blockref('N', (4, 2), dxfattribs={
    'rotation': 30, 'xscale': -1, 'yscale': 2, 'row_count': 2, 'column_count': 3,
    'row_spacing': 5, 'column_spacing': 10}), [(-1, -1.5), (2.5, -1.5), (2.5, 0), (-1, 0)]))",
         {}},
    };
    for (const ExtentsCase& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        // The helper goes in front of every body, so any case can call it; defining it prints
        // nothing.
        const EzdxfDrawing drawing(std::string(k_InsertBox) + c.m_Body);
        ASSERT_TRUE(drawing.IsWritten());
        // The pointer may lead into the drawing's own vector, which lives until the end of this
        // pass.
        const double* box = drawing.Expected().empty() ? c.m_Box : drawing.Expected().data();
        // Must come before the box is read, as a partial print would leave fewer than four numbers
        // behind the pointer.
        ASSERT_TRUE(drawing.Expected().empty() || drawing.Expected().size() == 4u);
        AcadModel model(drawing.Path().c_str(), KS_KIT_DIR);
        ASSERT_FALSE(model.HasError()) << model.GetErrorMessage().ToUtf8();
        // With nothing measurable the extents stay inverted and the tolerance is the bare 1e-6,
        // because there is no size to scale it by.
        if (box[2] < box[0])
        {
            EXPECT_LT(model.GetExtMax()[0], model.GetExtMin()[0]);
            EXPECT_EQ(1e-6, model.GetSizeTolerance());
            continue;
        }
        EXPECT_NEAR(box[0], model.GetExtMin()[0], 1e-12);
        EXPECT_NEAR(box[1], model.GetExtMin()[1], 1e-12);
        EXPECT_NEAR(box[2], model.GetExtMax()[0], 1e-12);
        EXPECT_NEAR(box[3], model.GetExtMax()[1], 1e-12);
        // The tolerance is a millionth of the longer side: the 16 by 6 box of polyline_widths
        // gives 1.6e-5.
        EXPECT_DOUBLE_EQ(1e-6 * std::max(box[2] - box[0], box[3] - box[1]),
                         model.GetSizeTolerance());
    }
}
} // namespace
