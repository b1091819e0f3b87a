// Commands on the design: the undoable import, undo and redo, and recorded scripts replayed on
// a new design, through the host's session and through the program.
#include "DesignJson.h"
#include "Script.h"
#include "Session.h"
#include "kscore/testing/TempFolder.h"
#include "kscore/testing/TmuxTerminal.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
namespace fs = std::filesystem;
using nlohmann::ordered_json;

std::string Drawing(const char* name)
{
    return std::string(KS_PLUGIN_TEST_DATA_DIR) + "/" + name;
}

// Reads the bytes unchanged, so that two files can be compared exactly. A file that cannot be
// opened gives an empty string.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The names of a design file's layers, in order.
std::vector<std::string> LayerNames(const std::string& designText)
{
    // parse and at() throw on text that is not JSON or lacks the key, which fails the test instead
    // of giving an empty list.
    const ordered_json design = ordered_json::parse(designText);
    std::vector<std::string> names;
    for (const ordered_json& layer : design.at("layers"))
        names.push_back(layer.at("name"));
    return names;
}

struct Outcome
{
    int m_Status = -1;
    std::string m_Out;
    std::string m_Err;
};

class CommandTest : public ::testing::Test
{
protected:
    // The program with these arguments (none holds a blank or a quote).
    Outcome Kestrum(const std::string& arguments)
    {
        // Runs in one test share these two files, so each run's output is read before the next
        // overwrites it.
        const fs::path out = m_Folder / "out.txt";
        const fs::path err = m_Folder / "err.txt";
        const int status = std::system(
            (std::string(KS_KESTRUM) + " " + arguments + " >" + out.string() + " 2>" + err.string())
                .c_str());
        // std::system gives a wait status, which holds an exit code only after a normal end;
        // otherwise the result is -1, which no test here expects.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
    }
    std::string Path(const char* name) const { return (m_Folder / name).string(); }

    kstest::TempFolder m_Folder{"kestrum_commands"};
};

// Compares the design's whole JSON form, so that anything in it which an undo leaves behind or a
// redo misses shows up.
TEST_F(CommandTest, UndoLeavesTheDesignAsBeforeAndRedoAsAfter)
{
    kestrum::Session session(KS_KIT_DIR, false);
    std::string error;
    ASSERT_TRUE(session.Start(KS_PLUGIN_PATH, error)) << error;
    kestrum::Design& design = session.GetDesign();
    // A layer the import adds to but did not create stays, with what it held.
    kestrum::LayerProperties ground;
    ground.m_LayerType = 3;
    // Added with no command, so the layer and its circle are not on the command stack and no undo
    // may take them away.
    kestrum::DesignLayer* held = design.AddLayer(nullptr, "Ground", ground);
    design.AddShape(nullptr, held, kestrum::Shape{"", kestrum::CircleShape{{1, 1}, 0.5, 0}});
    const ordered_json before = kestrum::DesignToJson_G(design);

    ASSERT_EQ(0, session.OpenDrawing(Drawing("command_layers.dxf")));
    kestrum::ImportChoices choices;
    choices.m_Undoable = true;
    kestrum::ImportReport report;
    ASSERT_TRUE(session.Import(choices, report, error)) << error;
    const ordered_json after = kestrum::DesignToJson_G(design);
    // Without this, an import that did nothing would pass the undo check below.
    ASSERT_NE(before, after);
    // The drawing's "Ground" went into the layer already there, so it is not counted.
    EXPECT_EQ(2u, report.m_CreatedLayers.size()); // "0" and "Copper"

    kestrum::CommandStack& commands = design.GetCommands();
    ASSERT_TRUE(commands.Undo());
    EXPECT_EQ(before, kestrum::DesignToJson_G(design));
    EXPECT_FALSE(commands.Undo());
    ASSERT_TRUE(commands.Redo());
    EXPECT_EQ(after, kestrum::DesignToJson_G(design));
    EXPECT_FALSE(commands.Redo());
    // A second round shows that the command can be undone and redone again after its first redo.
    ASSERT_TRUE(commands.Undo());
    ASSERT_TRUE(commands.Redo());
    EXPECT_EQ(after, kestrum::DesignToJson_G(design));

    // At once, the import leaves nothing to undo.
    commands.Clear();
    choices.m_Undoable = false;
    ASSERT_TRUE(session.Import(choices, report, error)) << error;
    EXPECT_FALSE(commands.CanUndo());
}

// Every choice away from the sheet's default and one layer left out, recorded, then replayed
// by another run of the program on its new design.
TEST_F(CommandTest, RecordedImportReplaysToTheSameDesign)
{
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the program reads it. The "inches", 0.5 and 2 entered here are expected below as
    // Scale 0.0254, DefeatureDistance 0.5 and RoundNumDigits 2.
    std::ofstream(Path("sheet.txt")) << "click-cell 202 0 1\n" // "0" left out
                                        "page 1\n"
                                        "choose 206 inches\n"
                                        "click 208\nclick 215\n"
                                        "click 212\nset 209 0.5\n"
                                        "click 210\nset 211 2\n"
                                        "click 219\nclick 222\nok\n";
    const Outcome recorded = Kestrum("import --undoable --sheet-script " + Path("sheet.txt") +
                                     " --record " + Path("script.json") + " --json " +
                                     Path("first.json") + " " + Drawing("command_layers.dxf"));
    ASSERT_EQ(0, recorded.m_Status) << recorded.m_Err;

    // The recording is checked by itself first: comparing the two designs would not show a wrongly
    // recorded choice that makes no difference to this drawing.
    kestrum::Script script;
    std::string error;
    ASSERT_TRUE(script.Load(Path("script.json"), error)) << error;
    ASSERT_EQ(1u, script.GetCommands().size());
    const kestrum::ScriptCommand& command = script.GetCommands()[0];
    EXPECT_EQ(AString("ImportDXF"), command.m_Name);
    io::CBlock options;
    ASSERT_EQ(1u, command.m_Args.size());
    ASSERT_TRUE(command.m_Args[0].ExportVariant(options, false));
    // Each variable starts at a value other than the one expected, so a value left unread fails
    // its check.
    double scale = 0, distance = 0;
    int digits = 0, method = -1;
    bool closed = true, filled = false;
    options.GetDouble("Scale", scale);
    options.GetBool("AutoDetectClosed", closed);
    options.GetDouble("DefeatureDistance", distance);
    options.GetInt("RoundNumDigits", digits);
    options.GetBool("WritePolyWithWidthAsFilledPoly", filled);
    options.GetInt("ImportMethod", method);
    EXPECT_TRUE(options.IsGood());
    // Compared exactly: the factor has to come through the script file's text without rounding.
    EXPECT_EQ(0.0254, scale);
    EXPECT_FALSE(closed);
    EXPECT_EQ(0.5, distance);
    EXPECT_EQ(2, digits);
    EXPECT_TRUE(filled);
    EXPECT_EQ(0, method);

    const Outcome replayed =
        Kestrum("replay --json " + Path("second.json") + " " + Path("script.json"));
    ASSERT_EQ(0, replayed.m_Status) << replayed.m_Err;
    const std::string first = ReadText(Path("first.json"));
    // "0" was left out on the sheet, so it is missing although the drawing has it.
    EXPECT_EQ((std::vector<std::string>{"Copper", "Ground"}), LayerNames(first));
    EXPECT_EQ(first, ReadText(Path("second.json")));
}

// Two imports, both undone, the first redone: the design holds the first drawing alone, as a
// recording of the first import alone replays to.
TEST_F(CommandTest, ReplayedUndoAndRedoGiveTheDesignOfTheImportsLeft)
{
    // The name serves twice: with ".dxf" as the drawing, and bare as the recording's file in the
    // temporary folder.
    for (const char* name : {"command_layers", "command_other"})
        ASSERT_EQ(0, Kestrum("import --undoable --record " + Path(name) + " " +
                             Drawing((std::string(name) + ".dxf").c_str()))
                         .m_Status);
    kestrum::Script first, second, both;
    std::string error;
    ASSERT_TRUE(first.Load(Path("command_layers"), error)) << error;
    ASSERT_TRUE(second.Load(Path("command_other"), error)) << error;
    both.Add(first.GetCommands()[0]);
    both.Add(second.GetCommands()[0]);
    // After both imports the stack holds first and second. The undos take off the second, then the
    // first, and the redo brings back the first; the second stays undone.
    for (const AString& step :
         {kestrum::Script::k_Undo, kestrum::Script::k_Undo, kestrum::Script::k_Redo})
        both.Add({step, {}});
    ASSERT_TRUE(both.Save(Path("both.json"), error)) << error;

    const Outcome alone =
        Kestrum("replay --json " + Path("alone.json") + " " + Path("command_layers"));
    ASSERT_EQ(0, alone.m_Status) << alone.m_Err;
    const Outcome steps = Kestrum("replay --json " + Path("steps.json") + " " + Path("both.json"));
    ASSERT_EQ(0, steps.m_Status) << steps.m_Err;
    EXPECT_EQ(ReadText(Path("alone.json")), ReadText(Path("steps.json")));
}

// The rows fail at different points: reading the file, checking its block, looking the command up,
// or running it.
TEST_F(CommandTest, ReplayThatCannotRunSaysWhy)
{
    // A copy that can be deleted after the recording, which keeps its path.
    fs::copy_file(Drawing("command_other.dxf"), Path("gone.dxf"));
    ASSERT_EQ(0, Kestrum("import --undoable --record " + Path("gone.json") + " " + Path("gone.dxf"))
                     .m_Status);
    fs::remove(Path("gone.dxf"));
    // Valid JSON whose top block is "options", so the load gets as far as the block's name and
    // fails there.
    std::ofstream(Path("not_a_script.json")) << "{\"options\": {}}";
    std::ofstream(Path("unknown.json")) << "{\"script\": {\"1\": {\"command\": \"Explode\"}}}";
    std::ofstream(Path("undo.json")) << "{\"script\": {\"1\": {\"command\": \"Undo\"}}}";

    struct Row
    {
        const char* m_Name;
        std::string m_Script;
        std::string m_Says;
    };
    const Row rows[] = {
        {"drawing_gone", Path("gone.json"),
         "command 1 \"ImportDXF\" did nothing: \"" + Path("gone.dxf") + "\": no such file"},
        {"no_script", Path("none.json"), Path("none.json")},
        {"not_a_script", Path("not_a_script.json"), "not a script"},
        {"unknown_command", Path("unknown.json"), "command 1: \"Explode\" is not known"},
        {"nothing_to_undo", Path("undo.json"), "command 1 \"Undo\" did nothing"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_Name);
        // All rows name the same out.json. A script that does not load ends the program before it
        // writes a design, so the last row is one that fails while running and leaves the file
        // read below.
        const Outcome o = Kestrum("replay --json " + Path("out.json") + " " + row.m_Script);
        // 5 is the program's status for a script that cannot be loaded as well as for one that
        // stops partway.
        EXPECT_EQ(5, o.m_Status);
        EXPECT_NE(std::string::npos, o.m_Err.find(row.m_Says)) << o.m_Err;
    }
    // The design the failed replay leaves is written: nothing was imported.
    const ordered_json design = ordered_json::parse(ReadText(Path("out.json")));
    EXPECT_TRUE(design.at("layers").empty());
    EXPECT_TRUE(design.at("view").is_null());
}

// The scripts and recordings named here are not made by the test. Status 64 rather than 5 shows
// that the command line is refused before a sheet script or a replay script is read.
TEST_F(CommandTest, CommandLineMistakesOfTheSheetAndTheRecording)
{
    const std::string drawing = Drawing("command_layers.dxf");
    const std::pair<std::string, std::string> rows[] = {
        {"import --record x.json " + drawing, "--record needs --undoable"},
        {"import --interactive --unit inches " + drawing, "--unit is chosen on the sheet"},
        {"import --sheet-script s.txt --filled " + drawing, "--filled is chosen on the sheet"},
        {"import --interactive --sheet-script s.txt " + drawing, "one of them"},
        {"replay --record x.json s.json", "--record belongs to `kestrum import`"},
        {"replay a.json b.json", "one script at a time"},
    };
    for (const auto& [arguments, says] : rows)
    {
        SCOPED_TRACE(arguments);
        const Outcome o = Kestrum(arguments);
        EXPECT_EQ(64, o.m_Status);
        EXPECT_NE(std::string::npos, o.m_Err.find(says)) << o.m_Err;
    }
}

// The sheet in a terminal: the cursor starts on the first layer's Include cell.
TEST_F(CommandTest, InteractiveImportInTheTerminal)
{
    if (!kstest::TmuxTerminal::IsAvailable())
        GTEST_SKIP() << "tmux is not installed";
    struct Row
    {
        const char* m_Name;
        const char* m_Keys;
        const char* m_Says;
        std::vector<std::string> m_Layers;
    };
    // "Outline" starts ticked and Space unticks it, so the import brings in "Pads" alone. After
    // Escape the design is still written, with no layers.
    const Row rows[] = {
        {"space_unticks_enter_on_ok_imports", "Space Tab Enter", "through the sheet", {"Pads"}},
        {"escape_imports_nothing", "Escape", "the sheet was cancelled", {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_Name);
        const std::string json = Path("terminal.json");
        // Removed so that the second row cannot pass on the first one's file.
        fs::remove(json);
        kstest::TmuxTerminal terminal("kestrum_sheet", std::string(KS_KESTRUM) +
                                                           " import --interactive --json " + json +
                                                           " " + KS_TEST_DATA_DIR + "/board.dxf");
        // The keys go out after the ticked "Outline" row is on the screen, as keys sent before the
        // sheet is up could be lost.
        ASSERT_TRUE(terminal.Shows("[x]", "Outline")) << terminal.Screen();
        terminal.Keys(row.m_Keys);
        ASSERT_TRUE(terminal.Shows(row.m_Says)) << terminal.Screen();
        // The program prints this line after writing the file, so the file can be read from here
        // on.
        ASSERT_TRUE(terminal.Shows("design: " + json)) << terminal.Screen();
        EXPECT_EQ(row.m_Layers, LayerNames(ReadText(json)));
    }
}

TEST_F(CommandTest, ScriptFileKeepsEveryKindOfArgumentInOrder)
{
    io::CBlock options("options");
    options.SetDouble("Scale", 0.5);
    kestrum::Script script;
    // The block keeps its name "options"; the rest are written as "arg2" with "x", "arg3" with 3,
    // "arg4" with true and "arg5" with 2.5, numbered by their place among all five.
    script.Add({"Place",
                {ScriptArgInfo(options), ScriptArgInfo(ScriptArgInfo::Value(AString("x"))),
                 ScriptArgInfo(ScriptArgInfo::Value(3)), ScriptArgInfo(ScriptArgInfo::Value(true)),
                 ScriptArgInfo(ScriptArgInfo::Value(2.5))}});
    script.Add({kestrum::Script::k_Undo, {}});
    std::string error;
    ASSERT_TRUE(script.Save(Path("kinds.json"), error)) << error;
    kestrum::Script read;
    ASSERT_TRUE(read.Load(Path("kinds.json"), error)) << error;
    ASSERT_EQ(2u, read.GetCommands().size());
    const kestrum::ScriptCommand& place = read.GetCommands()[0];
    EXPECT_EQ(AString("Place"), place.m_Name);
    ASSERT_EQ(5u, place.m_Args.size());
    io::CBlock block;
    ASSERT_TRUE(place.m_Args[0].ExportVariant(block, false));
    EXPECT_EQ(AString("options"), block.GetName());
    // get_if is null for another type, so 3 must come back as an int and true as a bool, not as a
    // number.
    const auto* text = std::get_if<AString>(&place.m_Args[1].GetValue());
    const auto* number = std::get_if<int>(&place.m_Args[2].GetValue());
    const auto* flag = std::get_if<bool>(&place.m_Args[3].GetValue());
    const auto* real = std::get_if<double>(&place.m_Args[4].GetValue());
    ASSERT_TRUE(text && number && flag && real);
    EXPECT_EQ(AString("x"), *text);
    EXPECT_EQ(3, *number);
    EXPECT_TRUE(*flag);
    EXPECT_EQ(2.5, *real);
    EXPECT_EQ(kestrum::Script::k_Undo, read.GetCommands()[1].m_Name);
    EXPECT_TRUE(read.GetCommands()[1].m_Args.empty());

    // Two block arguments of one name would read back as one.
    kestrum::Script twice;
    // CommandBlock refuses the second "options" before a file is written.
    twice.Add({"Place", {ScriptArgInfo(options), ScriptArgInfo(options)}});
    EXPECT_FALSE(twice.Save(Path("twice.json"), error));
    EXPECT_NE(std::string::npos, error.find("two arguments named \"options\"")) << error;
}
} // namespace
