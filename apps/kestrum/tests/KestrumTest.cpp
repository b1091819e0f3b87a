// The host program end to end: it loads the plug-in, opens a drawing and reports the outcome.
#include "kscore/testing/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Runs the built kestrum program as a child process and judges it by its exit status, its two
// output streams and the JSON design it writes. The fixture owns a temporary folder: MakeFile puts
// input files there, and Run sends the child's output to files there and returns their contents.
// For imports, FactsOf reduces each shape to a bounding box and an area, with AddArc doing the arc
// geometry, so that a design can be compared with figures worked out by ezdxf. The environ
// declared here passes the test's own environment on to the child.
extern char** environ;

namespace
{
namespace fs = std::filesystem;

struct Outcome
{
    // Stays -1 when the program could not be started or was ended by a signal; no test expects
    // that value.
    int m_Status = -1;
    std::string m_Out;
    std::string m_Err;
};

// A file that cannot be opened reads as an empty string, so a test sees it as missing output.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class KestrumTest : public ::testing::Test
{
protected:
    // The folder stays empty: it serves as a kit folder without its data file.
    void SetUp() override { fs::create_directories(m_Folder / "nokit"); }

    // Runs kestrum with `args`, in the folder `in` when one is given.
    Outcome Run(std::vector<std::string> args, const std::string& in = std::string())
    {
        // The program's path becomes argv[0]. It must go in before the pointers below are taken,
        // since inserting can move the strings.
        args.insert(args.begin(), KS_KESTRUM);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        const fs::path out = m_Folder / "out.txt";
        const fs::path err = m_Folder / "err.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // O_TRUNC drops the output of an earlier Run in the same test, as all runs share these two
        // files.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // Only the child changes folder; the test process stays where it is. The actions run in
        // the order they were added, so the output files are already open by then.
        if (!in.empty())
            posix_spawn_file_actions_addchdir_np(&actions, in.c_str());
        pid_t pid = 0;
        Outcome outcome;
        // posix_spawn returns an error number instead of setting errno; on failure the status
        // keeps its -1.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        {
            int status = 0;
            ::waitpid(pid, &status, 0);
            outcome.m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // Read only after waitpid has returned, when the child has ended and its output is
        // complete.
        outcome.m_Out = ReadAll(out);
        outcome.m_Err = ReadAll(err);
        return outcome;
    }

    std::string MakeFile(const std::string& name, const std::string& content)
    {
        const fs::path path = m_Folder / name;
        // The temporary stream closes at the end of this statement, so the content is on file
        // before a program is given the path. Binary mode keeps the bytes as passed.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    kstest::TempFolder m_Folder{"kestrum_e2e"};
};

// Searches on from one character after each hit, so overlapping occurrences count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(KestrumTest, OpensAFixtureDrawing)
{
    const std::string board = std::string(KS_TEST_DATA_DIR) + "/board.dxf";
    const Outcome o = Run({board});
    EXPECT_EQ(0, o.m_Status) << o.m_Err;
    EXPECT_EQ("opened \"" + board + "\"\n", o.m_Out);
    EXPECT_EQ("", o.m_Err) << "no message for a good drawing";
}

TEST_F(KestrumTest, MissingDrawingIsReportedWithoutMessage)
{
    const std::string missing = (m_Folder / "missing.dxf").string();
    const Outcome o = Run({missing});
    EXPECT_EQ(1, o.m_Status);
    EXPECT_EQ("", o.m_Out);
    // The whole error stream is compared, so a second message, from the plug-in for instance,
    // would fail the test.
    EXPECT_EQ("kestrum: \"" + missing + "\": no such file\n", o.m_Err);
}

TEST_F(KestrumTest, KitWithoutDataFilePostsOneMessage)
{
    const std::string drawing = MakeFile("drawing.dxf", "0\nEOF\n");
    const std::string noKit = (m_Folder / "nokit").string();
    const Outcome o = Run({"--debug", "--kit-dir", noKit, drawing});
    EXPECT_EQ(2, o.m_Status);
    EXPECT_EQ("", o.m_Out);
    // With --debug the plug-in's message shows up, and exactly once. MessagesSayWhatIsWrong runs
    // with the same empty kit folder but without --debug, and there the message must not appear.
    EXPECT_EQ(1u, Count(o.m_Err, "message 24541: ")) << o.m_Err;
    EXPECT_NE(std::string::npos,
              o.m_Err.find("message 24541: Unable to initialize OpenDWG Toolkit!\n"
                           "OpenDWG Error "))
        << o.m_Err;
}

// What is wrong is said as it is: no drawing is looked at when the kit cannot start, a name
// too long is not a missing file, and a special file fails at once.
TEST_F(KestrumTest, MessagesSayWhatIsWrong)
{
    const std::string drawing = MakeFile("drawing.dxf", "0\nEOF\n");
    fs::create_directories(m_Folder / "damagedkit");
    std::ofstream(m_Folder / "damagedkit" / "adinit.dat") << "not the kit's data";
    const std::string pipe = (m_Folder / "pipe.dxf").string();
    // Nothing ever writes to this pipe. A program that simply opened it for reading would block,
    // and Run, which waits without a time limit, would block with it.
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    // 304 characters in one name, above the usual limit of 255 for a file system. The file itself
    // is never made.
    const std::string longName = (m_Folder / (std::string(300, 'n') + ".dxf")).string();
    const std::string board = std::string(KS_TEST_DATA_DIR) + "/board.dxf";
    struct Case
    {
        const char* m_Name;
        std::vector<std::string> m_Args;
        // The folder to run in, or empty for the test's own. The row with an empty --kit-dir uses
        // it: started inside KS_KIT_DIR, the program must find its kit in the current folder.
        std::string m_In;
        int m_Status;
        // Looked for anywhere in the error stream. An empty text is found in any output, so such a
        // row checks only the status and that message 24541 is absent.
        std::string m_Text;
    };
    const Case cases[] = {
        {"no_data_file",
         {"--kit-dir", (m_Folder / "nokit").string(), drawing},
         "",
         2,
         "kestrum: the drawing kit could not start: data file \"" +
             (m_Folder / "nokit" / "adinit.dat").string() + "\" cannot be opened\n"},
        {"damaged_data_file",
         {"--kit-dir", (m_Folder / "damagedkit").string(), drawing},
         "",
         2,
         "kestrum: the drawing kit could not start: data file \"" +
             (m_Folder / "damagedkit" / "adinit.dat").string() + "\" is damaged"},
        {"empty_kit_dir_is_here", {"--kit-dir", "", board}, KS_KIT_DIR, 0, ""},
        {"name_too_long", {longName}, "", 1, "\": the file name is too long\n"},
        {"named_pipe", {pipe}, "", 2, "not a regular file (a named pipe)"},
        {"device", {"/dev/urandom"}, "", 2, "not a regular file (a device)"},
    };
    for (const Case& c : cases)
    {
        const Outcome o = Run(c.m_Args, c.m_In);
        EXPECT_EQ(c.m_Status, o.m_Status) << c.m_Name << ": " << o.m_Err;
        EXPECT_NE(std::string::npos, o.m_Err.find(c.m_Text)) << c.m_Name << ": " << o.m_Err;
        EXPECT_EQ(std::string::npos, o.m_Err.find("message 24541")) << c.m_Name << ": " << o.m_Err;
        // Status 2 covers both a kit that cannot start and a drawing that cannot be read. For the
        // kit rows no complaint about the drawing may follow; the pipe and device rows are exempt,
        // as there the drawing is what is wrong. The names are C strings, so std::string is needed
        // to compare characters and not pointers.
        if (c.m_Status == 2 && c.m_Name != std::string("named_pipe") &&
            c.m_Name != std::string("device"))
        {
            EXPECT_EQ(std::string::npos, o.m_Err.find("the drawing cannot be read")) << c.m_Name;
        }
    }
}

TEST_F(KestrumTest, UnloadRunsExitInstanceBeforeStaticObjects)
{
    const Outcome o = Run({"--debug", (m_Folder / "missing.dxf").string()});
    EXPECT_EQ(1, o.m_Status);
    // These two lines must be the very last of the error stream and in this order, even though the
    // run itself ends with status 1.
    const std::string tail = "debug: DXFToKestrumApp ExitInstance\n"
                             "debug: DXFToKestrumFactory destructor called\n";
    // Must stop the test when it fails: with a shorter text the subtraction below would wrap round
    // and substr would throw.
    ASSERT_GE(o.m_Err.size(), tail.size()) << o.m_Err;
    EXPECT_EQ(tail, o.m_Err.substr(o.m_Err.size() - tail.size())) << o.m_Err;
}

TEST_F(KestrumTest, CommandLineMistakes)
{
    struct Case
    {
        std::vector<std::string> m_Args;
        int m_Status;
    };
    // Mistakes in the arguments give 64 and a plug-in that is not there gives 3; asking for help
    // is no mistake and gives 0.
    const Case cases[] = {
        {{}, 64},
        {{"--kit-dir"}, 64},
        {{"--frobnicate", "a.dxf"}, 64},
        {{"a.dxf", "b.dxf"}, 64},
        {{"--help"}, 0},
        {{"--plugin", (m_Folder / "nothing.so").string(), "a.dxf"}, 3},
    };
    for (const Case& c : cases)
    {
        const Outcome o = Run(c.m_Args);
        // The row without arguments has no first element to name.
        EXPECT_EQ(c.m_Status, o.m_Status) << (c.m_Args.empty() ? "" : c.m_Args[0]);
        // Help goes to the output stream and must begin with the usage text; position 0 means
        // "starts with".
        if (c.m_Status == 0)
            EXPECT_EQ(0u, o.m_Out.find("usage: ")) << o.m_Out;
        else
        {
            // One line that says what is wrong.
            EXPECT_EQ(0u, o.m_Err.find("kestrum: ")) << o.m_Err;
            EXPECT_EQ(1u, Count(o.m_Err, "\n")) << o.m_Err;
        }
    }
}

TEST_F(KestrumTest, ImportMistakesGiveTheirStatusAndOneLine)
{
    const std::string good = std::string(KS_TEST_DATA_DIR) + "/board.dxf";
    // The drawing breaks off after group code 10 of a LINE, where the coordinate's value should
    // follow.
    const std::string garbage = MakeFile("garbage.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n");
    struct Case
    {
        const char* m_Name;
        std::vector<std::string> m_Args;
        int m_Status;
    };
    // Each kind of failure has its own status: 64 for options that are wrong or do not fit the
    // drawing, 1 for a missing file, 2 for an unreadable drawing, 4 for a design that cannot be
    // written.
    const Case cases[] = {
        {"unknown_unit", {"import", "--unit", "furlongs", good}, 64},
        {"missing_layer", {"import", "--layer", "Nowhere", good}, 64},
        {"negative_defeature", {"import", "--defeature", "-1", good}, 64},
        {"round_100", {"import", "--round", "100", good}, 64},
        {"round_fraction", {"import", "--round", "2.5", good}, 64},
        {"import_option_without_import", {"--unit", "mils", good}, 64},
        {"no_drawing", {"import"}, 64},
        {"missing_file", {"import", (m_Folder / "missing.dxf").string()}, 1},
        {"unreadable_drawing", {"import", garbage}, 2},
        {"unwritable_design",
         {"import", good, "--json", (m_Folder / "no/such/dir.json").string()},
         4},
    };
    for (const Case& c : cases)
    {
        const Outcome o = Run(c.m_Args);
        EXPECT_EQ(c.m_Status, o.m_Status) << c.m_Name << ": " << o.m_Err;
        // The plug-in's message about an unreadable drawing comes first.
        const std::size_t last = o.m_Err.rfind("\n", o.m_Err.size() - 2);
        // Takes the last line with its newline. The search starts before the final character, so
        // in "a\nb\n" it finds the newline after "a" and leaves "b\n". With an empty error stream
        // the line is empty and the next check fails.
        const std::string line = o.m_Err.substr(last == std::string::npos ? 0 : last + 1);
        EXPECT_EQ(0u, line.find("kestrum: ")) << c.m_Name << ": " << o.m_Err;
        EXPECT_EQ(1u, Count(line, "\n")) << c.m_Name << ": " << o.m_Err;
    }
}

// Boxes and areas of shapes as the design's JSON holds them, worked out from the chord heights.
struct Bounds
{
    // Starts inside out, so that the first point added sets all four sides.
    double m_XMin = INFINITY, m_YMin = INFINITY, m_XMax = -INFINITY, m_YMax = -INFINITY;

    void Add(double x, double y)
    {
        m_XMin = std::min(m_XMin, x);
        m_YMin = std::min(m_YMin, y);
        m_XMax = std::max(m_XMax, x);
        m_YMax = std::max(m_YMax, y);
    }
    // The same order as the "box" lists of the Python script: lower left corner, then upper right.
    std::vector<double> Values() const { return {m_XMin, m_YMin, m_XMax, m_YMax}; }
};

// The arc's extreme points: its ends and each quadrant point of its circle on the side of the
// chord where the arc's middle lies. The sum is the signed area between chord and arc, positive
// where a counter-clockwise outline gains (the height is negative counter-clockwise).
double AddArc(Bounds& bounds, double x1, double y1, double x2, double y2, double h)
{
    bounds.Add(x1, y1);
    bounds.Add(x2, y2);
    // A straight edge has no circle; going on would divide by zero in the radius.
    if (h == 0)
        return 0;
    const double dx = x2 - x1, dy = y2 - y1;
    // The two ends must differ when there is a height, since the chord's length is divided by
    // below.
    const double c = std::hypot(dx, dy);
    const double nx = -dy / c, ny = dx / c; // left of the chord
    // The middle of the arc lies h to the left of the chord's midpoint, or to the right when h is
    // negative. For (0, 0) to (2, 0) with h = -1 it is (1, -1), the radius becomes 1 and the
    // centre (1, 0): the lower half circle, run counter-clockwise.
    const double mx = (x1 + x2) / 2 + nx * h, my = (y1 + y2) / 2 + ny * h;
    const double r = (c * c / 4 + h * h) / (2 * std::fabs(h));
    const double side = h > 0 ? 1 : -1;
    const double cx = mx - nx * side * r, cy = my - ny * side * r;
    const double quadrants[4][2] = {{r, 0}, {0, r}, {-r, 0}, {0, -r}};
    for (const auto& q : quadrants)
    {
        const double px = cx + q[0], py = cy + q[1];
        // The cross product tells on which side of the chord a quadrant point lies. In the example
        // above only (1, -1) is added; (0, 0) and (2, 0) give zero, but as the arc's ends they are
        // in the box already.
        if ((dx * (py - y1) - dy * (px - x1)) * side > 0)
            bounds.Add(px, py);
    }
    // The sweep follows from tan(theta / 4) = 2|h| / c. For the half circle that is 4 * atan(1) =
    // pi, and the area returned is pi / 2, positive as it is counter-clockwise.
    const double theta = 4 * std::atan(2 * std::fabs(h) / c);
    return -side * r * r / 2 * (theta - std::sin(theta));
}

struct ShapeFacts
{
    std::vector<double> m_Box;
    double m_Area = 0; // polygons
};

ShapeFacts FactsOf(const nlohmann::json& shape)
{
    ShapeFacts facts;
    Bounds bounds;
    const std::string kind = shape["kind"];
    if (kind == "circle")
    {
        const double x = shape["center"][0], y = shape["center"][1], r = shape["radius"];
        bounds.Add(x - r, y - r);
        bounds.Add(x + r, y + r);
    }
    else if (kind == "polygon")
    {
        for (const nlohmann::json& arc : shape["outline"])
        {
            const double x1 = arc["start"][0], y1 = arc["start"][1];
            const double x2 = arc["end"][0], y2 = arc["end"][1];
            // Each edge adds its cross product term and its circle segment. The straight edges of
            // a unit square at the origin give 0, 0.5, 0.5 and 0, together 1. Run clockwise, the
            // same square gives -1, so comparing with a positive area also demands
            // counter-clockwise outlines.
            facts.m_Area += (x1 * y2 - x2 * y1) / 2 + AddArc(bounds, x1, y1, x2, y2, arc["height"]);
        }
    }
    else
    {
        const nlohmann::json& v = shape["vertices"];
        // The height at a vertex belongs to the segment that arrives at it. The area returned is
        // dropped, and widths are ignored: the box is that of the centre line.
        for (std::size_t i = 1; i < v.size(); ++i)
            AddArc(bounds, v[i - 1]["point"][0], v[i - 1]["point"][1], v[i]["point"][0],
                   v[i]["point"][1], v[i]["height"]);
    }
    facts.m_Box = bounds.Values();
    return facts;
}

// Drawings written by ezdxf, in text and binary form, imported in millimetres: the design holds
// per layer the shapes of the expected kinds, whose boxes and areas match ezdxf's own geometry.
TEST_F(KestrumTest, ImportedDesignMatchesEzdxfGeometry)
{
    // Without a Python that can import ezdxf there is nothing to compare with, so the test is
    // skipped.
    if (std::system(KS_PYTHON " -c 'import ezdxf' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-ezdxf is not installed";
    // The script draws in millimetres and keeps its facts in metres, so lengths are divided by
    // 1000 and areas by a million. The bulge is the tangent of a quarter of the sweep: 0.5 gives 4
    // * atan(0.5), about 1.85 radians. A positive one adds its circle segment to the area, a
    // negative one takes it away. The layer that is off gets a circle but no facts, and both files
    // are saved from the same document.
    const std::string script = MakeFile("write.py", R"(
import sys, json, math, ezdxf
from ezdxf import path as epath
from ezdxf.math import ConstructionArc, BoundingBox, area, bulge_to_arc
doc = ezdxf.new('R2000')
msp = doc.modelspace()
for name in ('Lines', 'Pads', 'Shapes', 'Traces', 'Hidden'):
    doc.layers.add(name)
doc.layers.get('Hidden').off()
facts = {}
def keep(layer, kind, box, area=None, extra=None):
    facts.setdefault(layer, []).append({'kind': kind, 'box': [x / 1000 for x in box],
                                        'area': None if area is None else area / 1e6,
                                        'ellipse': extra})
def box_of(e):
    b = BoundingBox(epath.make_path(e).flattening(1e-7))
    return [b.extmin.x, b.extmin.y, b.extmax.x, b.extmax.y]
# The area of a closed polyline: its corners' polygon and the circle segments of its bulges.
def polyline_area(e):
    points = e.get_points('xyb')
    total = area([(x, y) for x, y, b in points])
    for (x1, y1, b), (x2, y2, _) in zip(points, points[1:] + points[:1]):
        if b:
            center, start, end, r = bulge_to_arc((x1, y1), (x2, y2), b)
            sweep = 4 * math.atan(abs(b))
            total += math.copysign(r * r / 2 * (sweep - math.sin(sweep)), b)
    return total
for a, b in (((0, 0), (40, 0)), ((0, 10), (15, 30))):
    msp.add_line(a, b, dxfattribs={'layer': 'Lines'})
    keep('Lines', 'path', [min(a[0], b[0]), min(a[1], b[1]), max(a[0], b[0]), max(a[1], b[1])])
arc = ConstructionArc((60, 20), 8, 30, 200)
msp.add_arc((60, 20), 8, 30, 200, dxfattribs={'layer': 'Lines'})
box = arc.bounding_box
keep('Lines', 'path', [box.extmin.x, box.extmin.y, box.extmax.x, box.extmax.y])
for c, r in (((5, 50), 2.5), ((15, 50), 1.25)):
    msp.add_circle(c, r, dxfattribs={'layer': 'Pads'})
    keep('Pads', 'circle', [c[0] - r, c[1] - r, c[0] + r, c[1] + r])
solid = msp.add_solid([(100, 0), (110, 0), (100, 6), (110, 6)], dxfattribs={'layer': 'Shapes'})
keep('Shapes', 'polygon', box_of(solid), abs(area(solid.vertices())))
bulged = msp.add_lwpolyline([(120, 0, 0, 0, 0.5), (140, 0, 0, 0, 0), (140, 10, 0, 0, -0.3),
                             (120, 10, 0, 0, 0)], format='xyseb', close=True,
                            dxfattribs={'layer': 'Shapes'})
keep('Shapes', 'polygon', box_of(bulged), polyline_area(bulged))
ellipse = msp.add_ellipse((170, 20), major_axis=(12, 0), ratio=0.5, dxfattribs={'layer': 'Shapes'})
tool = ellipse.construction_tool()
a, b = tool.major_axis.magnitude, tool.minor_axis.magnitude
keep('Shapes', 'ellipse', box_of(ellipse), math.pi * a * b,
     [tool.center.x / 1000, tool.center.y / 1000, a / 1000, b / 1000])
trace = msp.add_lwpolyline([(0, 80, 0.5, 0.5, 0.4), (30, 80, 0.5, 0.5, 0), (30, 100, 0.5, 0.5, 0)],
                           format='xyseb', dxfattribs={'layer': 'Traces'})
keep('Traces', 'path', box_of(trace))
msp.add_circle((0, 0), 100, dxfattribs={'layer': 'Hidden'})
doc.saveas(sys.argv[1])
doc.saveas(sys.argv[2], fmt='bin')
print(json.dumps(facts))
)");
    const std::string text = (m_Folder / "text.dxf").string();
    const std::string binary = (m_Folder / "binary.dxf").string();
    const std::string factsFile = (m_Folder / "facts.json").string();
    ASSERT_EQ(0, std::system((std::string(KS_PYTHON) + " " + script + " " + text + " " + binary +
                              " > " + factsFile)
                                 .c_str()));
    const nlohmann::json expected = nlohmann::json::parse(ReadAll(factsFile));

    // One set of facts serves both forms, so text and binary must give the same design.
    for (const std::string& drawing : {text, binary})
    {
        const std::string json = (m_Folder / "design.json").string();
        const Outcome o = Run({"import", drawing, "--json", json});
        ASSERT_EQ(0, o.m_Status) << o.m_Err;
        // The ellipse is counted as the third polygon, next to the solid and the bulged polyline.
        EXPECT_NE(std::string::npos,
                  o.m_Out.find("layer \"Shapes\": 3 polygons, 0 circles, 0 paths"))
            << o.m_Out;
        const nlohmann::json design = nlohmann::json::parse(ReadAll(json));
        EXPECT_EQ("meters", design["units"]);
        std::vector<std::string> names;
        for (const nlohmann::json& layer : design["layers"])
            names.push_back(layer["name"]);
        // Every layer that is on, none that is off; empty ones too.
        EXPECT_EQ((std::vector<std::string>{"0", "Defpoints", "Lines", "Pads", "Shapes", "Traces"}),
                  names);
        for (const nlohmann::json& layer : design["layers"])
        {
            EXPECT_EQ("signal", layer["type"]);
            EXPECT_EQ("copper", layer["material"]);
            // Layers the script kept no facts for, such as "0", get an empty array and so must
            // have no shapes. The reference keeps the returned array alive for the whole pass,
            // which the pointers stored in the items below rely on.
            const nlohmann::json& wanted =
                expected.value(layer["name"].get<std::string>(), nlohmann::json::array());
            // Must stop the test when it fails, as the loop below uses one index for both lists.
            ASSERT_EQ(wanted.size(), layer["shapes"].size()) << layer["name"];
            // Matched by box, in order of their lower left corners.
            struct Item
            {
                ShapeFacts m_Facts;
                std::string m_Kind;
                const nlohmann::json* m_Shape;
            };
            std::vector<Item> got, want;
            for (const nlohmann::json& shape : layer["shapes"])
                got.push_back({FactsOf(shape), shape["kind"], &shape});
            // Circles and paths have no area in the facts; 0 stands for it, as FactsOf leaves it
            // for them.
            for (const nlohmann::json& shape : wanted)
                want.push_back({{shape["box"].get<std::vector<double>>(),
                                 shape["area"].is_null() ? 0 : shape["area"].get<double>()},
                                shape["kind"],
                                &shape});
            // Vectors compare element by element, so xmin decides first and ymin next: both
            // straight lines start at x = 0 and are told apart by y = 0 and y = 0.01.
            const auto byCorner = [](const Item& a, const Item& b)
            { return a.m_Facts.m_Box < b.m_Facts.m_Box; };
            std::sort(got.begin(), got.end(), byCorner);
            std::sort(want.begin(), want.end(), byCorner);
            for (std::size_t i = 0; i < got.size(); ++i)
            {
                const ShapeFacts& g = got[i].m_Facts;
                const ShapeFacts& w = want[i].m_Facts;
                const std::string what = layer["name"].get<std::string>() + " " + want[i].m_Kind;
                // An ellipse arrives as a polygon through its samples.
                const bool ellipse = want[i].m_Kind == "ellipse";
                EXPECT_EQ(ellipse ? "polygon" : want[i].m_Kind, got[i].m_Kind) << what;
                // The samples of an ellipse need not hit its outermost points, so its box may be
                // off by 2 micrometres; the other shapes must match to a nanometre.
                const double boxTolerance = ellipse ? 2e-6 : 1e-9; // metres
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(w.m_Box[k], g.m_Box[k], boxTolerance) << what << " box " << k;
                if (!ellipse)
                {
                    // The tolerance is relative to the area. For circles and paths it is zero,
                    // which 0 against 0 still meets.
                    EXPECT_NEAR(w.m_Area, g.m_Area, 1e-12 * w.m_Area) << what << " area";
                    continue;
                }
                // Its corners lie on the ellipse, and it holds a little less than the ellipse:
                // a 16-gon would hold 2.6 % less.
                const std::vector<double> e = want[i].m_Shape->at("ellipse");
                for (const nlohmann::json& arc : got[i].m_Shape->at("outline"))
                {
                    // Centre and half axes are taken out, which turns the ellipse into the unit
                    // circle. No rotation is needed, as the script lays the major axis along x.
                    const double u = (arc["start"][0].get<double>() - e[0]) / e[2];
                    const double v = (arc["start"][1].get<double>() - e[1]) / e[3];
                    EXPECT_NEAR(1.0, u * u + v * v, 1e-12) << what;
                }
                EXPECT_LE(g.m_Area, w.m_Area) << what;
                // An inscribed polygon needs at least 26 corners to hold 99 % of its ellipse; with
                // 25 it reaches about 98.95 %.
                EXPECT_GE(g.m_Area, 0.99 * w.m_Area) << what;
            }
        }
    }
}

// The demonstration board: its Cyrillic layer names come through the drawing's code page.
TEST_F(KestrumTest, ExampleBoardImportsWithDecodedLayerNames)
{
    const std::string json = (m_Folder / "board.json").string();
    const Outcome o = Run({"import", std::string(KS_EXAMPLES_DIR) + "/board.dxf", "--json", json});
    ASSERT_EQ(0, o.m_Status) << o.m_Err;
    const nlohmann::json design = nlohmann::json::parse(ReadAll(json));
    std::map<std::string, std::string> counts; // layer: polygons, circles, paths
    for (const nlohmann::json& layer : design["layers"])
    {
        int n[3] = {0, 0, 0};
        // Anything that is neither a polygon nor a circle counts as a path.
        for (const nlohmann::json& shape : layer["shapes"])
            ++n[shape["kind"] == "polygon" ? 0 : shape["kind"] == "circle" ? 1 : 2];
        counts[layer["name"]] =
            std::to_string(n[0]) + " " + std::to_string(n[1]) + " " + std::to_string(n[2]);
    }
    // The outline's lines and arcs joined into one polygon; the traces; the pads. The part's
    // layer comes from the block, whose references import nothing yet.
    const std::map<std::string, std::string> expected = {
        {"0", "0 0 0"},          {"Defpoints", "0 0 0"}, {"Контур", "1 0 0"},
        {"Маркировка", "0 0 0"}, {"Медь", "0 0 3"},      {"Площадки", "0 4 0"}};
    // Comparing whole maps also catches a layer too many or a name decoded wrongly, which would be
    // a different key. The order of the layers is not checked here.
    EXPECT_EQ(expected, counts);
}
} // namespace
