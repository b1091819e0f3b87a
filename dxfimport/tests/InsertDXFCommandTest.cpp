// The undoable import command, its "ImportDXF" script arguments and their replay.
#include "dxfimport/InsertDXFCommand.h"
#include "HostObjects.h"
#include "dxfimport/DXFToKestrum.h"
#include "kscore/Units.h"
#include "kscore/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>

namespace
{
namespace fs = std::filesystem;

// Joins the name to the KS_TEST_DATA_DIR folder; whether the file exists is not checked here.
LongFileName Fixture(const char* name)
{
    return LongFileName(AString(std::string(KS_TEST_DATA_DIR) + "/" + name));
}

// The names of a block's items in order.
std::vector<std::string> ItemNames(const io::CBlock& block)
{
    std::vector<std::string> names;
    for (const auto& item : block.GetItems())
        names.push_back(item->GetName().ToUtf8());
    return names;
}

// Every option away from its default of the "options" block.
struct Choices
{
    // These values differ field by field from k_Defaults, so an option lost between recording and
    // replay shows up as a mismatch. A new field needs a non-default value here and its default
    // there.
    double m_Scale = 0.001;
    bool m_Union = true;
    bool m_AutoDetectClosed = true;
    bool m_SelfStitch = true;
    bool m_Defeature = true;
    double m_DefeatureDistance = 0.25;
    bool m_Round = true;
    int m_Digits = 3;
    bool m_Filled = true;
    int m_Method = DXFToKestrum::k_ImportByAcis;

    // Doubles are compared exactly, so 0.001 and 0.25 must come back from a replay unchanged, not
    // merely close.
    friend bool operator==(const Choices&, const Choices&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Choices& c)
    {
        return out << "scale " << c.m_Scale << " union " << c.m_Union << " close "
                   << c.m_AutoDetectClosed << " stitch " << c.m_SelfStitch << " defeature "
                   << c.m_Defeature << " " << c.m_DefeatureDistance << " round " << c.m_Round << " "
                   << c.m_Digits << " filled " << c.m_Filled << " method " << c.m_Method;
    }
};

// The block's defaults when read.
const Choices k_Defaults{1.0, false, false, false, false, 0.0, false, 0, false, 0};

// Aggregate initialisation goes by position, so the getters must follow the field order of
// Choices. Neighbouring bools swapped here would still compile.
Choices ChoicesOf(const InsertDXFCommand& c)
{
    return {c.GetUnitFactor(),       c.GetUnionOverlapping(), c.GetAutoDetectClosed(),
            c.GetSelfStitch(),       c.GetDefeature(),        c.GetDefeatureDistance(),
            c.GetRoundCoordinates(), c.GetRoundDigits(),      c.GetFilledPolygons(),
            c.GetImportMethod()};
}

// Shared ground of the tests: Build makes a command, Options turns it into its script block, and
// Replay feeds such a block back, the resulting commands landing in m_Target.m_Commands.
class InsertDXFCommandTest : public ::testing::Test, protected kstest::HostObjects
{
protected:
    void SetUp() override { m_Translator = MakeTranslator(); }

    LayerSelectionMap TwoLayers() const
    {
        // The two records differ in source, import flag, destination, layer type and paint, so a
        // replay that mixed them up or dropped a field would not pass. Each key equals its
        // record's source name.
        LayerSelectionMap layers;
        layers[AString("Copper")] = LayerSelectionInfo("Copper", "Copper", true, "Top", 3, true);
        layers[AString("Ground")] =
            LayerSelectionInfo("Ground", "Ground", false, "Ground", 0, false);
        return layers;
    }

    // A command as an interactive import builds it, the translator holding the choices.
    std::unique_ptr<InsertDXFCommand> Build(const LongFileName& file, const Choices& c = {})
    {
        // The constructor has no parameters for these two choices, so they must be on the
        // translator before the command is made. They stay there afterwards, which later steps of
        // a test have to reckon with.
        m_Translator->SetWritePolyWithWidthAsFilledPoly(c.m_Filled);
        m_Translator->SetImportMethod(c.m_Method);
        return std::make_unique<InsertDXFCommand>(
            &m_Project, &m_Instance, &m_Editor, m_Translator.get(), file, TwoLayers(), c.m_Scale,
            c.m_Union, c.m_AutoDetectClosed, c.m_SelfStitch, c.m_Defeature, c.m_DefeatureDistance,
            c.m_Round, c.m_Digits);
    }

    io::CBlock Options(const InsertDXFCommand& command)
    {
        // A command must give exactly one argument, and that one must export as a block. The
        // checks are EXPECT because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        std::vector<ScriptArgInfo> args;
        command.GetScriptArgs(args);
        EXPECT_EQ(1u, args.size());
        io::CBlock block;
        // The test for an empty list comes first, so args[0] is not touched when there is no
        // argument; the caller then gets an empty block.
        EXPECT_TRUE(!args.empty() && args[0].ExportVariant(block, false));
        return block;
    }

    bool Replay(const io::CBlock& block)
    {
        ScriptArgInfo argument(block);
        return m_Translator->ImportFromScript(&m_Project, &m_Design, argument);
    }

    // Owned here, while commands get the bare pointer. Replacing or resetting it destroys the
    // translator that earlier commands were built with, so those may then be asked only for what
    // they store themselves.
    std::unique_ptr<DXFToKestrum> m_Translator;
};

TEST_F(InsertDXFCommandTest, NamesAndScriptArgumentsInTheirOrder)
{
    const LongFileName file = Fixture("command_layers.dxf");
    const std::unique_ptr<InsertDXFCommand> command = Build(file);
    EXPECT_EQ(AString("Import DXF/DWG"), command->GetCommandName());
    EXPECT_EQ(AString("ImportDXF"), command->GetScriptCommandName());

    io::CBlock options = Options(*command);
    EXPECT_EQ(AString("options"), options.GetName());
    // The order is compared as well as the names: reading gives up at the first key it cannot
    // read, so moving a key changes which options survive a damaged script.
    EXPECT_EQ((std::vector<std::string>{
                  "FileName", "Scale", "UnionOverlapping", "AutoDetectClosed", "SelfStitch",
                  "DefeatureGeometry", "DefeatureDistance", "RoundCoordinates", "RoundNumDigits",
                  "WritePolyWithWidthAsFilledPoly", "ImportMethod", "LayerInfo"}),
              ItemNames(options));
    AString fileName;
    double scale = 0, distance = 0;
    int digits = 0, method = 0;
    bool filled = false;
    options.GetString("FileName", fileName);
    options.GetDouble("Scale", scale);
    options.GetDouble("DefeatureDistance", distance);
    options.GetInt("RoundNumDigits", digits);
    options.GetBool("WritePolyWithWidthAsFilledPoly", filled);
    options.GetInt("ImportMethod", method);
    // One check covers the reads above, since a failed read marks the block bad.
    EXPECT_TRUE(options.IsGood());
    EXPECT_EQ(file.FilePath(), fileName);
    EXPECT_EQ(0.001, scale);
    EXPECT_EQ(0.25, distance);
    EXPECT_EQ(3, digits);
    EXPECT_TRUE(filled);
    // The number itself is pinned, not the enumerator, because the number is what a recorded
    // script carries.
    EXPECT_EQ(1, method);

    LayerSelectionMap layers;
    // The map starts empty, so the records compared below can only have come from the block.
    EXPECT_EQ(0, ExchangeLayerInfoBlock_G(options, true, AString("LayerInfo"), &layers, 0));
    EXPECT_EQ(TwoLayers().size(), layers.size());
    EXPECT_EQ(AString("Top"), layers.at(AString("Copper")).GetDest());
}

TEST_F(InsertDXFCommandTest, ReplayReproducesEveryOptionTheFileAndTheLayerMap)
{
    const std::unique_ptr<InsertDXFCommand> recorded = Build(Fixture("command_layers.dxf"));
    const io::CBlock options = Options(*recorded);
    // A fresh translator: only the script carries the choices.
    m_Translator = MakeTranslator();
    // Stops the test here on failure, as the lines below need a submitted command to look at.
    ASSERT_TRUE(Replay(options));
    ASSERT_EQ(1u, m_Target.m_Commands.size());
    const InsertDXFCommand& replayed = *m_Target.m_Commands[0];
    EXPECT_EQ(recorded->GetFile().FilePath(), replayed.GetFile().FilePath());
    EXPECT_EQ(Choices(), ChoicesOf(replayed));
    // The two choices without a constructor parameter must also reach the translator. It is new,
    // so these values were set by the replay and not left over from Build.
    EXPECT_TRUE(m_Translator->GetWritePolyWithWidthAsFilledPoly());
    EXPECT_EQ(1, m_Translator->GetImportMethod());
    EXPECT_EQ(1, m_Target.m_ImportMethod);
    ASSERT_EQ(recorded->GetLayers().size(), replayed.GetLayers().size());
    for (const auto& [key, record] : recorded->GetLayers())
    {
        // With equal sizes already checked, finding each recorded key shows that both maps have
        // the same keys; at() throws on a missing one, which fails the test.
        const LayerSelectionInfo& other = replayed.GetLayers().at(key);
        EXPECT_EQ(record.GetSource(), other.GetSource());
        EXPECT_EQ(record.GetImport(), other.GetImport());
        EXPECT_EQ(record.GetDest(), other.GetDest());
        EXPECT_EQ(record.GetLayerType(), other.GetLayerType());
        EXPECT_EQ(record.GetPaint(), other.GetPaint());
    }
    // The same arguments again: what a second recording of the replay would write.
    std::string first, second;
    std::string error;
    ASSERT_TRUE(options.ToText(first, error));
    ASSERT_TRUE(Options(replayed).ToText(second, error));
    EXPECT_EQ(first, second);
}

// A key that cannot be read marks the block bad: it and every later key keep their defaults.
TEST_F(InsertDXFCommandTest, KeysFromTheFirstUnreadableOneOnKeepTheirDefaults)
{
    // m_Spoil damages a good block in place, and m_Expected is what the replayed command must then
    // hold.
    struct Row
    {
        const char* m_Name;
        std::function<void(io::CBlock&)> m_Spoil;
        Choices m_Expected;
    };
    // Only the keys before the spoilt one keep their values.
    Choices scaleAndUnion = k_Defaults;
    // With AutoDetectClosed missing, Scale and UnionOverlapping have already been read, giving
    // 0.001 and true; the options from AutoDetectClosed on stay at k_Defaults. A spoilt Scale
    // comes before both, so that row expects k_Defaults throughout.
    scaleAndUnion.m_Scale = Choices().m_Scale;
    scaleAndUnion.m_Union = Choices().m_Union;
    const Row rows[] = {
        {"auto_detect_closed_missing",
         [](io::CBlock& b)
         {
             // Copies the items in their order except the one left out, so the missing key is the
             // sole difference.
             io::CBlock without("options");
             for (const auto& item : b.GetItems())
                 if (item->GetName() != AString("AutoDetectClosed"))
                     without.AddItem(item->Clone());
             b = without;
         },
         scaleAndUnion},
        {"scale_of_the_wrong_type", [](io::CBlock& b) { b.SetString("Scale", "large"); },
         k_Defaults},
    };
    const LongFileName file = Fixture("command_layers.dxf");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_Name);
        // The target is shared by the rows, and the count of one below holds only if it starts
        // empty.
        m_Target.m_Commands.clear();
        io::CBlock options = Options(*Build(file));
        row.m_Spoil(options);
        // Build has just set filled polygons and the ACIS method on the old translator; with a new
        // one, those values cannot disturb the checks below.
        m_Translator = MakeTranslator();
        // A bad block does not refuse the import: the command is still submitted, with defaults
        // for what was not read.
        ASSERT_TRUE(Replay(options));
        ASSERT_EQ(1u, m_Target.m_Commands.size());
        const InsertDXFCommand& replayed = *m_Target.m_Commands[0];
        // FileName stands before both spoilt keys, so the path survives in each row.
        EXPECT_EQ(file.FilePath(), replayed.GetFile().FilePath());
        EXPECT_EQ(row.m_Expected, ChoicesOf(replayed));
        EXPECT_FALSE(m_Translator->GetWritePolyWithWidthAsFilledPoly());
        EXPECT_EQ(0, m_Target.m_ImportMethod);
    }
}

TEST_F(InsertDXFCommandTest, ReplayRefusedSubmitsNothing)
{
    const kstest::TempFolder folder("insert_command");
    const fs::path gone = folder / "gone.dxf";
    // A copy is used because the file gets deleted, and the shared test data must stay.
    fs::copy_file(std::string(KS_TEST_DATA_DIR) + "/command_layers.dxf", gone);
    const io::CBlock goneOptions = Options(*Build(LongFileName(AString(gone.string()))));
    // Deleted after recording, so the block names a drawing that no longer exists when it is
    // replayed.
    fs::remove(gone);
    const io::CBlock options = Options(*Build(Fixture("command_layers.dxf")));

    struct Row
    {
        const char* m_Name;
        IProject* m_Project;
        IEditor* m_Editor;
        DXFToKestrum* m_Translator;
        IDXFImportTarget* m_Target;
        ScriptArgInfo m_Argument;
    };
    // Each row breaks one thing and leaves the rest usable, so a refusal can be put down to that
    // one cause.
    const Row rows[] = {
        {"drawing_gone", &m_Project, &m_Editor, m_Translator.get(), &m_Target,
         ScriptArgInfo(goneOptions)},
        {"no_block", &m_Project, &m_Editor, m_Translator.get(), &m_Target,
         ScriptArgInfo(ScriptArgInfo::Value(AString("a.dxf")))},
        {"no_target", &m_Project, &m_Editor, m_Translator.get(), nullptr, ScriptArgInfo(options)},
        {"no_translator", &m_Project, &m_Editor, nullptr, &m_Target, ScriptArgInfo(options)},
        {"no_editor", &m_Project, nullptr, m_Translator.get(), &m_Target, ScriptArgInfo(options)},
        {"no_project", nullptr, &m_Editor, m_Translator.get(), &m_Target, ScriptArgInfo(options)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_Name);
        // The rows are const, so the call gets a copy of its own that it may change.
        ScriptArgInfo argument = row.m_Argument;
        // Calls the free function directly, since Replay passes the fixture's own objects and
        // could not hand over a null.
        EXPECT_FALSE(ImportDXFFromScript_G(row.m_Project, &m_Instance, row.m_Editor,
                                           row.m_Translator, row.m_Target, argument));
        EXPECT_TRUE(m_Target.m_Commands.empty());
    }
}

// The choices written are the ones the command was built with, not what the translator holds
// when the host asks, nor after the translator is gone.
TEST_F(InsertDXFCommandTest, ArgumentsKeepTheChoicesOfTheirOwnImport)
{
    const std::unique_ptr<InsertDXFCommand> command = Build(Fixture("command_layers.dxf"));
    Choices later;
    later.m_Filled = false;
    later.m_Method = DXFToKestrum::k_ImportByScript;
    // Built for its effect on the shared translator, which now holds filled off and
    // k_ImportByScript while the first command must still answer with true and 1.
    const std::unique_ptr<InsertDXFCommand> other = Build(Fixture("command_other.dxf"), later);
    // From here the pointer given to both commands dangles, so the arguments have to come from the
    // command's own copies.
    m_Translator.reset();
    const io::CBlock options = Options(*command);
    // Both variables start at values other than those expected, so a read that fails cannot pass
    // the checks.
    bool filled = false;
    int method = 0;
    options.GetBool("WritePolyWithWidthAsFilledPoly", filled);
    options.GetInt("ImportMethod", method);
    EXPECT_TRUE(filled);
    EXPECT_EQ(1, method);
}

TEST_F(InsertDXFCommandTest, DoStepOpensItsOwnFileWhenTheTranslatorHoldsAnother)
{
    const LongFileName own = Fixture("command_layers.dxf");
    const std::unique_ptr<InsertDXFCommand> command = Build(own);
    // Leaves the translator on a different drawing, so DoIt cannot pass by using whatever is open.
    ASSERT_EQ(0, m_Translator->OpenDrawing(&m_Project, &m_Design, Fixture("command_other.dxf")));
    command->PreDoIt();
    EXPECT_TRUE(command->DoIt());
    command->PostDoIt();
    // The translator has moved from command_other.dxf to the command's own file, still with the
    // same design.
    EXPECT_EQ(own.FilePath(), m_Translator->GetFileName().FilePath());
    EXPECT_EQ(&m_Design, m_Translator->GetDesign());

    const kstest::TempFolder folder("insert_command");
    const fs::path gone = folder / "gone.dxf";
    fs::copy_file(own.GetFileSystemPath(), gone);
    const std::unique_ptr<InsertDXFCommand> orphan = Build(LongFileName(AString(gone.string())));
    // The drawing existed when the command was built and is gone before it runs, so DoIt must
    // report failure by returning false; PostDoIt is called even then.
    fs::remove(gone);
    orphan->PreDoIt();
    EXPECT_FALSE(orphan->DoIt());
    orphan->PostDoIt();
}

} // namespace
